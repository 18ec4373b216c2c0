/*
 * Collects resources in a map sorted by key and lays them out as one container in memory. Build
 * walks the map in the same order for the directory and for the data, which is what makes offsets
 * and bytes agree. The host-file helpers below turn failures into exceptions that name the path.
 */
#include "content/kit/VrkWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "framework/core/ZVrkFormat.h"

namespace kit {

void VrkWriter::Add(XResType type, XResId id, Bytes bytes) {
  if (!m_resources.emplace(std::make_pair(type, id), std::move(bytes)).second)
    throw std::invalid_argument("resource '" + XResTypeChars(type) + "' " + std::to_string(id) +
                                " is given twice");
}

void VrkWriter::SetVersion(uint8_t major, uint8_t minor) {
  m_version = uint16_t((major << 8) | minor);
}

Bytes VrkWriter::Build() const {
  const bool be = m_order == ByteOrder::big;
  const uint64_t directoryBytes = uint64_t(m_resources.size()) * kVrkEntrySize;
  // Summed in 64 bits so that the limit check cannot itself wrap. Once it passes, each size and
  // offset stored below fits in 32 bits.
  uint64_t total = kVrkHeaderSize + directoryBytes;
  for (const auto& r : m_resources) total += r.second.size();
  if (total > UINT32_MAX) throw std::length_error("a container cannot exceed 4 GB");

  Bytes out(size_t(kVrkHeaderSize + directoryBytes));
  // The magic is the number 'VRK ' in the file's order: "VRK " or " KRV".
  ZStore32(out.data(), kVrkMagic, be);
  ZStore16(out.data() + 4, be ? 1 : 0, be);
  ZStore16(out.data() + 12, m_version, be);
  ZStore32(out.data() + 16, uint32_t(m_resources.size()), be);
  ZStore32(out.data() + 24, uint32_t(kVrkHeaderSize), be);

  uint8_t* entry = out.data() + kVrkHeaderSize;
  // Data follows the directory directly: with two resources it starts at 92 + 2 * 20 = 132.
  uint32_t offset = uint32_t(out.size());
  for (const auto& [key, bytes] : m_resources) {
    // The type is stored high byte first in both byte orders, so its characters read in sequence;
    // the entry's other fields follow be.
    ZStore32(entry, key.first, true);
    ZStore32(entry + 4, uint32_t(key.second), be);
    ZStore32(entry + 12, uint32_t(bytes.size()), be);
    ZStore32(entry + 16, offset, be);
    offset += uint32_t(bytes.size());
    entry += kVrkEntrySize;
  }
  // reserve may move the buffer and leave entry dangling, so the directory has to be complete by
  // now.
  out.reserve(size_t(total));
  for (const auto& r : m_resources) out.insert(out.end(), r.second.begin(), r.second.end());
  return out;
}

void VrkWriter::WriteFile(const std::string& hostPath) const {
  WriteHostFile(hostPath, Build());
}

void WriteHostFile(const std::string& hostPath, const Bytes& bytes) {
  const std::string temp = hostPath + ".tmp";
  {
    // Without the reset, an errno left by an earlier call could be reported as this write's
    // reason.
    errno = 0;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();  // a full disk may only show when the last bytes go out
    if (!out) {
      // Saved first, because remove may change errno.
      const int err = errno;
      std::remove(temp.c_str());
      throw std::runtime_error("cannot write " + hostPath + (err ? std::string(": ") + std::strerror(err) : ""));
    }
  }
  if (std::rename(temp.c_str(), hostPath.c_str()) != 0) {
    const int err = errno;
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + hostPath + ": " + std::strerror(err));
  }
}

Bytes ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + hostPath);
  Bytes bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {  // a folder opens, then fails its first read
    throw std::runtime_error("cannot read " + hostPath + ": " + e.what());
  }
  if (in.bad()) throw std::runtime_error("cannot read " + hostPath);
  return bytes;
}

}  // namespace kit
