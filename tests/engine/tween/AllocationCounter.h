#pragma once

namespace engine::tweentest {

// Counts global operator new calls between Start and Stop (this test binary only).
void StartCountingAllocations();
long StopCountingAllocations();

}  // namespace engine::tweentest
