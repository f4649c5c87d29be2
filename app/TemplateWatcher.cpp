#include "app/TemplateWatcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/Resources.h"
#include "engine/trace/Log.h"

namespace {
namespace fs = std::filesystem;
constexpr const char* kWatched[] = {"Level", "UI"};
}  // namespace

TemplateWatcher::TemplateWatcher() {
  const std::string root = engine::Resources::Root();
  for (const char* folder : kWatched) {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(root) / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
      File f;
      f.resource = std::string(folder) + "/" + it->path().stem().string();
      f.path = it->path().string();
      Look(f, f.modified, f.size);
      files_.push_back(std::move(f));
    }
  }
  // Directory order is the file system's; a stable order keeps the error lines stable.
  std::sort(files_.begin(), files_.end(),
            [](const File& a, const File& b) { return a.resource < b.resource; });
}

void TemplateWatcher::Look(const File& file, int64_t& modified, int64_t& size) {
  struct stat st {};
  if (::stat(file.path.c_str(), &st) != 0) {
    modified = 0;
    size = -1;
    return;
  }
  modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = static_cast<int64_t>(st.st_size);
}

bool TemplateWatcher::Poll() {
  bool reloaded = false;
  bool errorsChanged = false;
  for (File& f : files_) {
    int64_t modified = 0, size = -1;
    Look(f, modified, size);
    // A file being saved may be seen half written: it fails now and loads at the next look.
    if (modified == f.modified && size == f.size) continue;
    f.modified = modified;
    f.size = size;
    if (size < 0) continue;  // gone for now (an editor's save by rename): the old one stays
    std::string error;
    const bool ok = engine::Resources::Reload(f.resource, error);
    reloaded = reloaded || ok;
    if (ok) error.clear();
    // The assets folder is the designer's own; say the file from there.
    const std::string& root = engine::Resources::Root();
    for (size_t at; (at = error.find(root + "/")) != std::string::npos;) {
      error.erase(at, root.size() + 1);
    }
    // Said on standard error too, once per new error: the screen's notice is easy to miss
    // and cannot be copied. A warning, as an edit in progress is not a failure of the run.
    if (!error.empty() && error != f.error) engine::Log::Warn(error);
    errorsChanged = errorsChanged || error != f.error;
    f.error = std::move(error);
  }
  if (errorsChanged) {
    error_.clear();
    for (const File& f : files_) {
      if (f.error.empty()) continue;
      if (!error_.empty()) error_ += "\n";
      error_ += f.error;
    }
  }
  return reloaded;
}
