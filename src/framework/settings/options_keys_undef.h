// Ends one use of options_keys.h: undefines the OPT_ macros. No include
// guard on purpose.
#undef OPT_INT
#undef OPT_S16
#undef OPT_U16
#undef OPT_U8
#undef OPT_CODE
#undef OPT_COLOR
#undef OPT_SCALED
#undef OPT_RATIO
#undef OPT_TEXT
#undef OPT_METRICS
#undef OPT_PASSWORD
#undef OPT_DICT
