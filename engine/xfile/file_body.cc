// What reading a body from its file means on every operating system.
#include "engine/xfile/body.h"

namespace lexora::xfile {

uint32_t FileBody::Read(void* dest, uint32_t offset, uint32_t count) {
  auto* out = static_cast<unsigned char*>(dest);
  uint32_t done = 0;
  while (done < count) {
    const uint32_t got = ReadAt(out + done, base_ + offset + done, count - done);
    if (got == 0) break;  // end of file or an error: deliver what we have
    done += got;
  }
  return done;
}

uint64_t FileBody::Size() {
  uint64_t size = 0;
  if (!FileSize(&size)) return 0;
  return size > base_ ? size - base_ : 0;
}

}  // namespace lexora::xfile
