/*
 * States that a set high-order mantissa bit does not mark a signaling NaN.
 */
#pragma once
#define HIGH_ORDER_BIT_IS_SET_FOR_SNAN 0
