// A library that runs code when it is loaded, the very thing that the load-time checks look
// for: they must see its initialiser beside the toolchain's own.

namespace {

int loaded = 0;

__attribute__((constructor)) void on_load() {
  loaded = 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int load_time_probe_loaded() {
  return loaded;
}
