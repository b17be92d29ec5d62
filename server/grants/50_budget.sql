-- Budget and realization: what the site client reads.
GRANT EXECUTE ON FUNCTION procProjectRAPRealizationView(integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectRAPRealizationList(integer, integer, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectRAPRealizationDetailView(integer) TO sa;
GRANT EXECUTE ON FUNCTION FunElementTypeName(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectRAPRealizationMonthly(integer) TO sa;
