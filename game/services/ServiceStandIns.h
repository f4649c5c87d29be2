#pragma once

/// Registers the desktop stand-ins of the app's own Android classes (again: the same registration).
void RegisterServiceStandIns();
