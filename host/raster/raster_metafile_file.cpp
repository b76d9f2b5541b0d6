#include "host/raster/raster_metafile_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <limits>

#include "host/shared/output_file.h"
#include "hostif/raster_blocks.h"

namespace {

void Put16(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> PlaceableHeader(const PlaceableFrame& frame) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kPlaceableHeaderSize);
  Put16(&bytes, kPlaceableKey & 0xFFFF);
  Put16(&bytes, kPlaceableKey >> 16);
  Put16(&bytes, 0);  // no handle
  Put16(&bytes, static_cast<uint16_t>(frame.left));
  Put16(&bytes, static_cast<uint16_t>(frame.top));
  Put16(&bytes, static_cast<uint16_t>(frame.right));
  Put16(&bytes, static_cast<uint16_t>(frame.bottom));
  Put16(&bytes, frame.unitsPerInch);
  Put16(&bytes, 0);  // reserved, 32 bits
  Put16(&bytes, 0);
  // The checksum: the first ten 16-bit words XORed together.
  uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) checksum ^= static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
  Put16(&bytes, checksum);
  return bytes;
}

namespace {

// A file descriptor closed when it goes; Close reports what close says.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The file's bytes mapped for writing, unmapped when it goes.
class Mapping {
 public:
  Mapping(int fd, size_t length)
      : length_(length), data_(mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) {}
  ~Mapping() {
    if (data_ != MAP_FAILED) munmap(data_, length_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  uint8_t* data() const { return data_ == MAP_FAILED ? nullptr : static_cast<uint8_t*>(data_); }

 private:
  size_t length_;
  void* data_;
};

// Every byte written in order, for a device or a FIFO, which cannot be
// mapped or have room claimed. 0, or the errno of the failure.
int WriteInOrder(int fd, const PlaceableFrame& frame, HMETAFILE metafile, UINT length) {
  std::vector<uint8_t> bytes = PlaceableHeader(frame);
  bytes.resize(kPlaceableHeaderSize + static_cast<size_t>(length));
  if (GetMetaFileBitsEx(metafile, length, bytes.data() + kPlaceableHeaderSize) != length) return EIO;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace

int WriteMetafileFile(const char* path, const PlaceableFrame& frame, HMETAFILE metafile, UINT length) {
  ReplacingOutput output;
  if (!output.Create(path)) return errno;
  Descriptor file(open(output.temporaryPath().c_str(), (output.inPlace() ? O_WRONLY : O_RDWR) | O_CLOEXEC));
  if (file.get() < 0) return errno;
  if (output.inPlace()) {
    if (int failure = WriteInOrder(file.get(), frame, metafile, length)) return failure;
    if (file.Close() != 0) return errno;
    return output.Commit() ? 0 : errno;
  }
  // A picture's metafile runs to tens of megabytes: it is copied once,
  // straight into the file's pages, with no buffer of its own and no
  // second copy by write. The room on disk is claimed first, so a full
  // disk is an error here and never a fault while the pages are filled.
  const size_t total = kPlaceableHeaderSize + length;
  if (length > SIZE_MAX - kPlaceableHeaderSize || total > static_cast<size_t>(std::numeric_limits<off_t>::max()))
    return EFBIG;
  if (int failure = posix_fallocate(file.get(), 0, static_cast<off_t>(total))) return failure;
  {
    Mapping mapping(file.get(), total);
    if (mapping.data() == nullptr) return errno;
    const std::vector<uint8_t> header = PlaceableHeader(frame);
    memcpy(mapping.data(), header.data(), header.size());
    if (GetMetaFileBitsEx(metafile, length, mapping.data() + kPlaceableHeaderSize) != length) return EIO;
  }
  if (file.Close() != 0) return errno;
  return output.Commit() ? 0 : errno;
}

const char* RasterResultName(int code) {
  switch (code) {
    case GFX_OK: return "0 OK";
    case GFX_ERR_INIT: return "2 GFX_ERR_INIT (the filter could not start)";
    case GFX_ERR_FILE: return "38 GFX_ERR_FILE (not a readable image of the format)";
    case GFX_ERR_MEMORY: return "64 GFX_ERR_MEMORY (out of memory, or the picture could not be drawn)";
    case GFX_ERR_CANCELLED: return "32767 GFX_ERR_CANCELLED";
    default: return "(not a raster import code)";
  }
}
