#pragma once

/// Tells the engine what the game is made of: its rigs, how their figures are drawn and its
/// sprite shapes. Once per process, before any template is loaded or window opened; calling
/// it again does nothing.
void RegisterGameContent();
