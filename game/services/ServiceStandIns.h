#pragma once

/// Names the app's player class and registers the desktop stand-ins of the app's own Android
/// classes (again: the same registration).
void RegisterServiceStandIns();
