// The replay file: layout, checks, atomic writes and damaged files set aside.
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/replay/replay.h"
#include "engine/replay/replay_bytes.h"
#include "engine/store/store.h"

namespace tw {
namespace fs = std::filesystem;
using replay_bytes::kMaxEntries;
using replay_bytes::Reader;
using replay_bytes::Writer;

namespace {

constexpr char kMagic[4] = {'T', 'W', 'R', 'P'};
constexpr std::size_t kHeaderBytes = 12;  // magic, version, payload length

// The common reflected CRC-32, inverted at both ends as that standard asks ("123456789" gives
// 0xCBF43926). The table is built once, on the first call.
std::uint32_t crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace

// The payload is built apart because the header needs its length. The fields carry no tags:
// decodeReplay reads them in this same order, so one added or moved here must change there too,
// under a new version.
std::string encodeReplay(const Replay& r) {
  Writer p;
  const ReplayInfo& i = r.info;
  p.text(i.mapCode);
  p.varint(static_cast<std::uint32_t>(i.track));
  p.varint(static_cast<std::uint32_t>(i.kind));
  p.f32(i.ballSpeed);
  p.u64(i.seed);
  p.f32(i.frameSeconds);
  p.f32(i.screenSize.x), p.f32(i.screenSize.y);
  p.varint(i.settings.size());
  for (const auto& [k, v] : i.settings) p.text(k), p.text(v);
  p.u8(r.result.finished ? 1 : 0);
  p.f32(r.result.time);
  p.varint(static_cast<std::uint32_t>(r.result.coins));
  p.u64(r.result.stateHash);

  replay_bytes::writeSteps(p, r.version, r.frames);
  // Presses: the names once, then each by index with the steps since the one before.
  std::vector<std::string> names;
  p.varint(r.events.size());
  std::uint32_t last = 0;
  for (const ReplayEvent& e : r.events) {
    std::size_t k = 0;
    while (k < names.size() && names[k] != e.name) ++k;
    // Events must come in rising order of beforeFrame. Presses of pause at 10, skill at 10 and
    // pause at 25 go out as 10, 0, "pause"; 0, 1, "skill"; 15, 0. A step back would wrap to a huge
    // number, which decodeReplay refuses as past the last step.
    p.varint(e.beforeFrame - last);
    last = e.beforeFrame;
    p.varint(k);
    if (k == names.size()) names.push_back(e.name), p.text(e.name);
  }
  // Goes by the replay's own version, so one read from an older file is written back in its old
  // layout.
  if (r.version >= 3) replay_bytes::writePath(p, r.path);

  Writer f;
  f.out.append(kMagic, 4);
  f.u32(r.version);
  f.u32(static_cast<std::uint32_t>(p.out.size()));
  f.out += p.out;
  f.u32(crc32(f.out));
  return std::move(f.out);
}

std::optional<Replay> decodeReplay(std::string_view bytes, std::string& why) {
  // Header and checksum alone take 16 bytes, and the length check below relies on this test: its
  // subtraction would wrap on a shorter input.
  if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    why = "not a replay file";
    return std::nullopt;
  }
  if (bytes.size() > kReplayMaxBytes) {
    why = "the file is too large for a replay";
    return std::nullopt;
  }
  Reader head(bytes.substr(4, 8));
  const std::uint32_t version = head.u32();
  const std::uint32_t length = head.u32();
  if (length != bytes.size() - kHeaderBytes - 4) {
    why = "the file is cut short or has bytes added";
    return std::nullopt;
  }
  Reader tail(bytes.substr(bytes.size() - 4));
  if (tail.u32() != crc32(bytes.substr(0, bytes.size() - 4))) {
    why = "the file is damaged (its checksum does not match)";
    return std::nullopt;
  }
  // Comes after the checksum, so a damaged version number is reported as damage and not as another
  // version.
  if (version < kReplayOldestVersion || version > kReplayFormatVersion) {
    why = "the replay is of format version " + std::to_string(version) + "; this game plays versions " +
          std::to_string(kReplayOldestVersion) + " to " + std::to_string(kReplayFormatVersion);
    return std::nullopt;
  }
  Replay r;
  r.version = version;
  Reader p(bytes.substr(kHeaderBytes, length));
  ReplayInfo& i = r.info;
  i.mapCode = p.text();
  i.track = static_cast<int>(p.varint());
  i.kind = static_cast<int>(p.varint());
  i.ballSpeed = p.f32();
  i.seed = p.u64();
  i.frameSeconds = p.f32();
  i.screenSize.x = p.f32(), i.screenSize.y = p.f32();
  // A failed Reader gives zeros and empty texts from then on, so fields are read unchecked and
  // judged once at the end; the loops test ok() so that a large count does not keep them running.
  for (std::size_t n = p.count(); n > 0 && p.ok(); --n) {
    std::string k = p.text();
    i.settings[k] = p.text();
  }
  r.result.finished = p.u8() != 0;
  r.result.time = p.f32();
  r.result.coins = static_cast<int>(p.varint());
  r.result.stateHash = p.u64();
  replay_bytes::readSteps(p, version, r.frames);
  std::vector<std::string> names;
  std::uint64_t at = 0;
  for (std::size_t n = p.count(); n > 0 && p.ok(); --n) {
    at += p.varint();
    const std::uint64_t k = p.varint();
    if (k == names.size()) names.push_back(p.text());
    // A press may stand right after the last step (at equal to the number of steps), but no later.
    if (k >= names.size() || at > r.frames.size()) {
      p.fail();
      break;
    }
    r.events.push_back({static_cast<std::uint32_t>(at), names[static_cast<std::size_t>(k)]});
  }
  if (version >= 3 && p.ok()) replay_bytes::readPath(p, r.path);
  // Each test states what must hold, so a NaN fails it and is refused.
  const bool sane = i.frameSeconds > 0 && i.frameSeconds <= 1 && i.ballSpeed > 0 && i.ballSpeed <= 10 &&
                    i.screenSize.x >= 1 && i.screenSize.y >= 1;
  if (!p.ok() || !p.atEnd() || !sane) {
    why = "the file is damaged (its contents do not read as a replay)";
    return std::nullopt;
  }
  return r;
}

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}  // namespace

std::string replayToText(const Replay& replay) {
  const std::string bytes = encodeReplay(replay);
  std::string out(kReplayTextPrefix);
  std::uint32_t bits = 0;
  int held = 0;
  // Each byte adds 8 bits, and each full 6 leave as a character. "TW" is 0x54 0x57: 010101 and
  // 000101 give V and F, and the 0111 left over is filled with zeros to 011100, c.
  for (unsigned char b : bytes) {
    bits = (bits << 8) | b, held += 8;
    while (held >= 6) out += kBase64[(bits >> (held -= 6)) & 63];
  }
  if (held > 0) out += kBase64[(bits << (6 - held)) & 63];
  return out;
}

std::optional<Replay> replayFromText(std::string_view text, std::string& why) {
  const std::size_t at = text.find(kReplayTextPrefix);
  if (at == std::string_view::npos) {
    why = "the text holds no replay (it starts with " + std::string(kReplayTextPrefix) + ")";
    return std::nullopt;
  }
  std::string bytes;
  std::uint32_t bits = 0;
  int held = 0;
  for (char c : text.substr(at + kReplayTextPrefix.size())) {
    // strchr would also match the array's closing zero, so a zero character is ruled out first.
    const char* p = c ? std::strchr(kBase64, c) : nullptr;
    if (!p) break;  // the end of the replay's text
    bits = (bits << 6) | static_cast<std::uint32_t>(p - kBase64), held += 6;
    // Fewer than 8 bits left at the end are the filling replayToText added, and are dropped.
    if (held >= 8) bytes += static_cast<char>((bits >> (held -= 8)) & 0xFF);
    if (bytes.size() > kReplayMaxBytes) break;
  }
  return decodeReplay(bytes, why);
}

bool writeReplayFile(const fs::path& file, const Replay& replay, std::string& error) {
  const std::string bytes = encodeReplay(replay);
  const fs::path temp = file.string() + ".tmp";
  // The mode counts only when open creates the file; a temporary file left from before keeps its
  // own, hence the fchmod.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + temp.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  // The bytes must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Kept now, since close may change errno.
  const int saved = errno;
  ::close(fd);
  std::error_code ec;
  if (ok) fs::rename(temp, file, ec);
  if (!ok || ec) {
    error = "cannot write " + file.string() + ": " + (ok ? ec.message() : std::generic_category().message(saved));
    // This call overwrites ec, so the message has to be built before it.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

ReplayRead readReplayFile(const fs::path& file, Replay& replay, std::string& why) {
  std::error_code ec;
  // The link itself is looked at, not its target, so a link to nothing ends up as Damaged and not
  // Missing.
  if (!fs::exists(fs::symlink_status(file, ec))) return ReplayRead::Missing;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot read the file";
    return ReplayRead::Damaged;
  }
  std::string bytes;
  // One byte more than allowed: a larger file fills it, and decodeReplay refuses it by its size
  // without the rest being read.
  bytes.resize(kReplayMaxBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  auto r = decodeReplay(bytes, why);
  if (!r) return ReplayRead::Damaged;
  replay = std::move(*r);
  return ReplayRead::Ok;
}

fs::path setReplayAside(const fs::path& file) {
  const std::string target = corruptFileName(file.string());
  std::error_code ec;
  fs::rename(file, target, ec);
  return ec ? fs::path() : fs::path(target);
}

}  // namespace tw
