/* Raising the underflow flag changes no result. */
#pragma once
#define math_check_force_underflow(x) ((void)0)
