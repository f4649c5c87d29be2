/* The public names are given in GlibcFloat.c instead. */
#pragma once
#define libm_alias_float(from, to)
#define libm_alias_float_other(from, to)
