-- Work-order numbers are unique regardless of letter case: "spk/gsp/009" and
-- "SPK/GSP/009" are the same document to a site office.
--
-- Existing numbers that differ only in case stop the upgrade with their list
-- and nothing changed: an administrator renames one of each pair (as
-- skm_owner: UPDATE mstProjectSPK SET SPKCode = ... WHERE SPKCode = ...; its
-- lines and payments follow) and runs the upgrade again. Renaming here would
-- change numbers already printed on signed documents.
DO $$
DECLARE
    v_clashes text;
BEGIN
    SELECT string_agg(g.Codes, '; ' ORDER BY g.Codes) INTO v_clashes
    FROM (SELECT string_agg(s.SPKCode, ' = ' ORDER BY s.SPKCode) AS Codes
          FROM mstProjectSPK s
          GROUP BY lower(s.SPKCode)
          HAVING count(*) > 1) g;
    IF v_clashes IS NOT NULL THEN
        RAISE EXCEPTION 'Nomor SPK yang hanya berbeda huruf besar/kecil: %', v_clashes
            USING HINT = 'Ganti salah satu nomor dari setiap pasangan (sebagai skm_owner: UPDATE mstProjectSPK SET SPKCode = ... WHERE SPKCode = ...), lalu ulangi upgrade.';
    END IF;
END;
$$;

CREATE UNIQUE INDEX IF NOT EXISTS uqSPKCodeLower ON mstProjectSPK (lower(SPKCode));
