// Gives this translation unit a definition of its own.
int skm_pch_anchor = 0;
