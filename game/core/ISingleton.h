#pragma once

/// Every singleton gets one initialisation call right after it is created.
class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnSingletonInit() = 0;
};
