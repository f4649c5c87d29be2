#pragma once

/// SIGINT and SIGTERM ask the run to stop. The handler only records the signal (the one
/// async-signal-safe thing to do); the frame loop reads it and ends the run cleanly, so the
/// trace is flushed and the store closed, and the process then ends by that same signal.
/// A second signal of either kind ends the process at once, the trace file cut back to its
/// last whole line.
class StopSignal {
 public:
  static void Install();
  /// The signal received, or 0.
  static int received();
  /// Ends the process by the signal received, with its default action; returns if none.
  static void Reraise();
};
