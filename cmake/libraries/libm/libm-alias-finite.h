/*
 * Defines the finite-alias macro as empty, so its uses emit nothing.
 */
#pragma once
#define libm_alias_finite(from, to)
