#pragma once

/// Registers every game component type for templates (once per process).
void RegisterGameTypes();
