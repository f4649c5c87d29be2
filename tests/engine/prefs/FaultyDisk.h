#pragma once
// A disk that fills up on command, for the store's tests: installed as SQLite's default file
// system for its lifetime, it passes everything to the real one except that, once armed,
// it lets only a given number of further writes through and fails the rest as a full disk
// does. The files are the real one's; only their write method is wrapped.
#include <sqlite3.h>

#include <atomic>

namespace engine {

class FaultyDisk {
 public:
  FaultyDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty-disk";
    vfs_.xOpen = &Open;
    vfs_.pAppData = this;
    sqlite3_vfs_register(&vfs_, 1);
    current_ = this;
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    current_ = nullptr;
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  /// From now on `writes` more writes succeed, then the disk is full.
  void FillAfter(int writes) {
    refused_ = 0;
    left_ = writes;
  }
  void Free() { left_ = -1; }
  /// Writes refused since the last FillAfter().
  int refused() const { return refused_; }

 private:
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out) {
    auto* self = static_cast<FaultyDisk*>(vfs->pAppData);
    const int rc = self->real_->xOpen(self->real_, name, file, flags, out);
    if (rc == SQLITE_OK && file->pMethods) {
      // One wrapped table per table of the real file system (it has one per locking style).
      for (Wrapped& w : self->wrapped_) {
        if (w.original == nullptr) {
          w.original = file->pMethods;
          w.methods = *file->pMethods;
          w.methods.xWrite = &Write;
        }
        if (w.original == file->pMethods) {
          file->pMethods = &w.methods;
          break;
        }
      }
    }
    return rc;
  }

  static int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 at) {
    FaultyDisk* self = current_;
    const sqlite3_io_methods* original = nullptr;
    for (const Wrapped& w : self->wrapped_)
      if (&w.methods == file->pMethods) original = w.original;
    if (self->left_ == 0) {
      ++self->refused_;
      return SQLITE_FULL;
    }
    if (self->left_ > 0) --self->left_;
    return original->xWrite(file, data, size, at);
  }

  struct Wrapped {
    const sqlite3_io_methods* original = nullptr;
    sqlite3_io_methods methods{};
  };

  static inline FaultyDisk* current_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  Wrapped wrapped_[4];
  std::atomic<int> left_{-1};
  std::atomic<int> refused_{0};
};

}  // namespace engine
