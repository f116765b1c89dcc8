// The steps of a match as each format version writes them.
#include <algorithm>
#include <cmath>

#include "engine/replay/replay_bytes.h"

namespace tw::replay_bytes {

namespace {

// --- Steps, format version 1: runs of one input, each input written whole the first time and
// named by its index in a palette after that.

void writeInput(Writer& w, const ReplayInput& in) {
  w.f32(in.acceleration.x), w.f32(in.acceleration.y), w.f32(in.acceleration.z);
  w.varint(in.touches.size());
  for (const Touch& t : in.touches) {
    w.varint(static_cast<std::uint32_t>(t.fingerId));
    w.u8(static_cast<std::uint8_t>(t.phase));
    w.f32(t.position.x), w.f32(t.position.y), w.f32(t.deltaPosition.x), w.f32(t.deltaPosition.y);
  }
}

ReplayInput readInput(Reader& r) {
  ReplayInput in;
  in.acceleration.x = r.f32(), in.acceleration.y = r.f32(), in.acceleration.z = r.f32();
  const std::size_t n = r.count();
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    Touch t;
    t.fingerId = static_cast<int>(r.varint());
    const std::uint8_t phase = r.u8();
    if (phase > static_cast<std::uint8_t>(TouchPhase::Ended)) r.fail();
    t.phase = static_cast<TouchPhase>(phase);
    t.position.x = r.f32(), t.position.y = r.f32(), t.deltaPosition.x = r.f32(), t.deltaPosition.y = r.f32();
    in.touches.push_back(t);
  }
  return in;
}

void writeStepsV1(Writer& p, const std::vector<ReplayInput>& frames) {
  std::vector<ReplayInput> palette;
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // palette index, length
  for (const ReplayInput& in : frames) {
    if (!runs.empty() && palette[runs.back().first] == in) {
      ++runs.back().second;
      continue;
    }
    std::size_t k = 0;
    while (k < palette.size() && !(palette[k] == in)) ++k;
    if (k == palette.size()) palette.push_back(in);
    runs.push_back({k, 1});
  }
  p.varint(runs.size());
  std::size_t known = 0;
  for (const auto& [k, n] : runs) {
    p.varint(k);
    if (k == known) writeInput(p, palette[known++]);
    p.varint(n);
  }
}

void readStepsV1(Reader& p, std::vector<ReplayInput>& frames) {
  std::vector<ReplayInput> palette;
  for (std::size_t runs = p.count(); runs > 0 && p.ok(); --runs) {
    const std::uint64_t k = p.varint();
    if (k == palette.size()) palette.push_back(readInput(p));
    if (k >= palette.size()) p.fail();
    const std::uint64_t n = p.varint();
    if (!p.ok() || n == 0 || n > kMaxEntries - frames.size()) {
      p.fail();
      break;
    }
    frames.insert(frames.end(), static_cast<std::size_t>(n), palette[static_cast<std::size_t>(k)]);
  }
}

// --- Steps, format version 2: each step is written as its change from the step before (a
// "move"): the accelerometer by its index among the readings seen, each finger by the whole
// pixels it moved. A finger dragged at an even pace, or a phone held in one of a few tilts, makes
// the same move step after step; moves are kept in a palette and the steps as runs of one move.
// A value that is not a whole pixel (or is far off the screen) is written raw, so any input
// reads back exactly.

std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

constexpr float kWholePixelLimit = 1 << 20;
bool wholePixel(float v) { return std::abs(v) <= kWholePixelLimit && std::nearbyint(v) == v; }
bool wholePixels(const Touch& t) {
  return wholePixel(t.position.x) && wholePixel(t.position.y) && wholePixel(t.deltaPosition.x) &&
         wholePixel(t.deltaPosition.y);
}

constexpr std::uint8_t kAccelSame = 0, kAccelKnown = 1, kAccelNew = 2;
constexpr std::uint8_t kTouchRaw = 0x10;  // on a touch's phase byte: its values are written raw

// What a move is read against: the step before.
struct StepState {
  std::vector<Vec3> readings{ReplayInput{}.acceleration};  // every reading seen, a phone lying flat first
  std::size_t reading = 0;                                 // the step before's, by index
  std::vector<Touch> touches;
};

// The finger of the step before that a touch moved from, or none (nor one written raw).
const Touch* before(const StepState& s, int fingerId) {
  for (const Touch& t : s.touches)
    if (t.fingerId == fingerId) return wholePixels(t) ? &t : nullptr;
  return nullptr;
}

std::string encodeMove(StepState& s, const ReplayInput& in) {
  Writer w;
  std::size_t k = 0;
  while (k < s.readings.size() && s.readings[k] != in.acceleration) ++k;
  if (k == s.reading) {
    w.u8(kAccelSame);
  } else if (k < s.readings.size()) {
    w.u8(kAccelKnown), w.varint(k);
  } else {
    w.u8(kAccelNew);
    w.f32(in.acceleration.x), w.f32(in.acceleration.y), w.f32(in.acceleration.z);
    s.readings.push_back(in.acceleration);
  }
  s.reading = k;
  w.varint(in.touches.size());
  for (const Touch& t : in.touches) {
    w.varint(static_cast<std::uint32_t>(t.fingerId));
    if (!wholePixels(t)) {
      w.u8(static_cast<std::uint8_t>(t.phase) | kTouchRaw);
      w.f32(t.position.x), w.f32(t.position.y), w.f32(t.deltaPosition.x), w.f32(t.deltaPosition.y);
      continue;
    }
    w.u8(static_cast<std::uint8_t>(t.phase));
    const Touch* b = before(s, t.fingerId);
    const Vec2 from = b ? b->position : Vec2{0};
    const Vec2 moved = b ? t.position - b->position : Vec2{0};
    w.varint(zigzag(static_cast<std::int64_t>(t.position.x - from.x)));
    w.varint(zigzag(static_cast<std::int64_t>(t.position.y - from.y)));
    // What the device says the finger moved, against what it did move: most often nothing.
    w.varint(zigzag(static_cast<std::int64_t>(t.deltaPosition.x - moved.x)));
    w.varint(zigzag(static_cast<std::int64_t>(t.deltaPosition.y - moved.y)));
  }
  s.touches = in.touches;
  return std::move(w.out);
}

// Applies a move to the step before; false when it does not read.
bool decodeMove(StepState& s, std::string_view move, ReplayInput& in) {
  Reader r(move);
  switch (r.u8()) {
    case kAccelSame:
      break;
    case kAccelKnown: {
      const std::uint64_t k = r.varint();
      if (k >= s.readings.size()) return false;
      s.reading = static_cast<std::size_t>(k);
      break;
    }
    case kAccelNew: {
      Vec3 a;
      a.x = r.f32(), a.y = r.f32(), a.z = r.f32();
      s.readings.push_back(a);
      s.reading = s.readings.size() - 1;
      break;
    }
    default:
      return false;
  }
  if (!r.ok()) return false;
  in.acceleration = s.readings[s.reading];
  in.touches.clear();
  const std::size_t n = r.count();
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    Touch t;
    const std::uint64_t finger = r.varint();
    if (finger > 0x7fffffff) return false;
    t.fingerId = static_cast<int>(finger);
    const std::uint8_t phase = r.u8();
    if ((phase & ~kTouchRaw) > static_cast<std::uint8_t>(TouchPhase::Ended)) return false;
    t.phase = static_cast<TouchPhase>(phase & ~kTouchRaw);
    if (phase & kTouchRaw) {
      t.position.x = r.f32(), t.position.y = r.f32(), t.deltaPosition.x = r.f32(), t.deltaPosition.y = r.f32();
    } else {
      const Touch* b = before(s, t.fingerId);
      const Vec2 from = b ? b->position : Vec2{0};
      auto read = [&r] {
        const std::int64_t v = unzigzag(r.varint());
        return std::abs(v) <= 4 * static_cast<std::int64_t>(kWholePixelLimit) ? static_cast<float>(v) : NAN;
      };
      t.position.x = from.x + read();
      t.position.y = from.y + read();
      const Vec2 moved = b ? t.position - b->position : Vec2{0};
      t.deltaPosition.x = moved.x + read();
      t.deltaPosition.y = moved.y + read();
      if (!wholePixels(t)) return false;
    }
    in.touches.push_back(t);
  }
  if (!r.ok() || !r.atEnd()) return false;
  s.touches = in.touches;
  return true;
}

// An adaptive binary range coder (the carry-less kind with a cached byte), and whole numbers
// coded on it as their bit count in unary, then their bits: the numbers a replay keeps again
// and again cost a bit or two each.
constexpr int kProbBits = 11, kAdapt = 5;
constexpr std::uint32_t kTop = 1u << 24;
using Prob = std::uint16_t;
constexpr Prob kHalf = 1 << (kProbBits - 1);

class RangeEncoder {
 public:
  void bit(Prob& p, bool one) {
    const std::uint32_t bound = (range_ >> kProbBits) * p;
    if (!one) {
      range_ = bound;
      p = static_cast<Prob>(p + (((1u << kProbBits) - p) >> kAdapt));
    } else {
      low_ += bound;
      range_ -= bound;
      p = static_cast<Prob>(p - (p >> kAdapt));
    }
    while (range_ < kTop) range_ <<= 8, shiftLow();
  }
  std::string finish() {
    for (int i = 0; i < 5; ++i) shiftLow();
    return std::move(out_);
  }

 private:
  void shiftLow() {
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
      const auto carry = static_cast<std::uint8_t>(low_ >> 32);
      std::uint8_t b = cache_;
      do {
        out_.push_back(static_cast<char>(static_cast<std::uint8_t>(b + carry)));
        b = 0xFF;
      } while (--pending_ != 0);
      cache_ = static_cast<std::uint8_t>(low_ >> 24);
    }
    ++pending_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
  }
  std::uint64_t low_ = 0;
  std::uint32_t range_ = 0xFFFFFFFFu;
  std::uint8_t cache_ = 0;
  std::uint64_t pending_ = 1;
  std::string out_;
};

// Reads past the end as zeros: a damaged stream decodes to numbers the caller refuses.
class RangeDecoder {
 public:
  explicit RangeDecoder(std::string_view in) : in_(in) {
    for (int i = 0; i < 5; ++i) code_ = (code_ << 8) | next();
  }
  bool bit(Prob& p) {
    const std::uint32_t bound = (range_ >> kProbBits) * p;
    bool one;
    if (code_ < bound) {
      range_ = bound;
      p = static_cast<Prob>(p + (((1u << kProbBits) - p) >> kAdapt));
      one = false;
    } else {
      code_ -= bound;
      range_ -= bound;
      p = static_cast<Prob>(p - (p >> kAdapt));
      one = true;
    }
    while (range_ < kTop) range_ <<= 8, code_ = (code_ << 8) | next();
    return one;
  }

 private:
  std::uint32_t next() { return pos_ < in_.size() ? static_cast<std::uint8_t>(in_[pos_++]) : 0; }
  std::string_view in_;
  std::size_t pos_ = 0;
  std::uint32_t range_ = 0xFFFFFFFFu, code_ = 0;
};

// A whole number below 2^32, learnt as it is used.
struct NumberModel {
  static constexpr int kBits = 32;
  Prob width[kBits + 1];
  Prob bits[kBits + 1][kBits];
  NumberModel() {
    for (auto& p : width) p = kHalf;
    for (auto& row : bits)
      for (auto& p : row) p = kHalf;
  }
  void write(RangeEncoder& e, std::uint32_t v) {
    const std::uint64_t x = static_cast<std::uint64_t>(v) + 1;
    int n = 0;
    while ((x >> (n + 1)) != 0) ++n;
    for (int i = 0; i < n; ++i) e.bit(width[i], true);
    if (n < kBits) e.bit(width[n], false);
    for (int i = n - 1; i >= 0; --i) e.bit(bits[n][i], ((x >> i) & 1) != 0);
  }
  std::uint64_t read(RangeDecoder& d) {
    int n = 0;
    while (n < kBits && d.bit(width[n])) ++n;
    std::uint64_t x = 1;
    for (int i = n - 1; i >= 0; --i) x = (x << 1) | (d.bit(bits[n][i]) ? 1 : 0);
    return x - 1;
  }
};

// The bytes of a move, each learnt by its place in the move.
struct MoveModel {
  static constexpr std::size_t kPlaces = 16;
  NumberModel size;
  Prob bytes[kPlaces][256];
  MoveModel() {
    for (auto& row : bytes)
      for (auto& p : row) p = kHalf;
  }
  void write(RangeEncoder& e, std::string_view move) {
    size.write(e, static_cast<std::uint32_t>(move.size()));
    for (std::size_t i = 0; i < move.size(); ++i) {
      Prob* tree = bytes[std::min(i, kPlaces - 1)];
      const auto b = static_cast<std::uint8_t>(move[i]);
      std::size_t node = 1;
      for (int k = 7; k >= 0; --k) {
        const bool one = ((b >> k) & 1) != 0;
        e.bit(tree[node], one);
        node = node * 2 + (one ? 1 : 0);
      }
    }
  }
  bool read(RangeDecoder& d, std::string& move) {
    const std::uint64_t n = size.read(d);
    if (n > kMaxMoveBytes) return false;
    move.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < move.size(); ++i) {
      Prob* tree = bytes[std::min(i, kPlaces - 1)];
      std::size_t node = 1;
      for (int k = 0; k < 8; ++k) node = node * 2 + (d.bit(tree[node]) ? 1 : 0);
      move[i] = static_cast<char>(node - 256);
    }
    return true;
  }
  static constexpr std::uint64_t kMaxMoveBytes = 4096;
};

// The steps as runs of one move, coded: which move (by how lately it was last used, so a
// finger going back and forth between two paces costs little; one past the moves seen is a new
// one, its bytes follow) and for how many steps.
void writeStepsV2(Writer& p, const std::vector<ReplayInput>& frames) {
  StepState state;
  std::vector<std::string> recent;  // the moves seen, the last used first
  RangeEncoder e;
  NumberModel which, length;
  MoveModel moves;
  std::size_t runs = 0;
  std::string last;
  std::size_t n = 0;
  auto flush = [&] {
    if (n == 0) return;
    const auto at = static_cast<std::size_t>(std::find(recent.begin(), recent.end(), last) - recent.begin());
    which.write(e, static_cast<std::uint32_t>(at));
    if (at == recent.size()) {
      moves.write(e, last);
      recent.push_back(last);
    }
    std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(at),
                recent.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    length.write(e, static_cast<std::uint32_t>(n - 1));
    ++runs;
  };
  for (const ReplayInput& in : frames) {
    std::string move = encodeMove(state, in);
    if (n > 0 && move == last) {
      ++n;
      continue;
    }
    flush();
    last = std::move(move), n = 1;
  }
  flush();
  p.varint(runs);
  p.text(e.finish());
}

void readStepsV2(Reader& p, std::vector<ReplayInput>& frames) {
  const std::size_t runs = p.count();
  const std::string coded = p.text();
  if (!p.ok()) return;
  std::vector<std::string> recent;
  RangeDecoder d(coded);
  NumberModel which, length;
  MoveModel moves;
  StepState state;
  ReplayInput in;
  for (std::size_t r = 0; r < runs; ++r) {
    const std::uint64_t at = which.read(d);
    if (at > recent.size()) return p.fail();
    if (at == recent.size()) {
      std::string move;
      if (!moves.read(d, move)) return p.fail();
      recent.push_back(std::move(move));
    }
    std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(at),
                recent.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    const std::uint64_t n = length.read(d) + 1;
    if (n > kMaxEntries - frames.size()) return p.fail();
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!decodeMove(state, recent.front(), in)) return p.fail();
      frames.push_back(in);
    }
  }
}

// The path, on its grid: each place as its change from where the one before would have been at
// the pace of the last two (second differences), a few centimetres at most; coded per axis.
constexpr std::int64_t kPathLimit = 1 << 26;  // grid units: 670 km off the track's origin

std::int64_t gridUnits(float v) {
  const double q = std::nearbyint(static_cast<double>(v) / kReplayPathGrid);
  return static_cast<std::int64_t>(std::clamp(q, static_cast<double>(-kPathLimit), static_cast<double>(kPathLimit)));
}

}  // namespace

void writePath(Writer& out, const std::vector<Vec3>& path) {
  out.varint(path.size());
  RangeEncoder e;
  NumberModel axes[3];
  std::int64_t before[3][2] = {};
  for (const Vec3& v : path) {
    const std::int64_t q[3] = {gridUnits(v.x), gridUnits(v.y), gridUnits(v.z)};
    for (int a = 0; a < 3; ++a) {
      const std::int64_t guess = 2 * before[a][0] - before[a][1];
      const std::uint64_t z = zigzag(q[a] - guess);
      // A jump too far for one number (a ball put back far away) is written as two.
      axes[a].write(e, static_cast<std::uint32_t>(std::min<std::uint64_t>(z, 0xFFFFFFFEu)));
      if (z >= 0xFFFFFFFEu) axes[a].write(e, static_cast<std::uint32_t>(z - 0xFFFFFFFEu));
      before[a][1] = before[a][0], before[a][0] = q[a];
    }
  }
  out.text(e.finish());
}

void readPath(Reader& in, std::vector<Vec3>& path) {
  const std::size_t n = in.count();
  const std::string coded = in.text();
  if (!in.ok()) return;
  RangeDecoder d(coded);
  NumberModel axes[3];
  std::int64_t before[3][2] = {};
  path.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    float v[3];
    for (int a = 0; a < 3; ++a) {
      std::uint64_t z = axes[a].read(d);
      if (z == 0xFFFFFFFEu) z += axes[a].read(d);
      const std::int64_t q = 2 * before[a][0] - before[a][1] + unzigzag(z);
      if (q < -kPathLimit || q > kPathLimit) return in.fail();
      before[a][1] = before[a][0], before[a][0] = q;
      v[a] = static_cast<float>(static_cast<double>(q) * kReplayPathGrid);
    }
    path.push_back({v[0], v[1], v[2]});
  }
}

void writeSteps(Writer& out, std::uint32_t version, const std::vector<ReplayInput>& frames) {
  if (version == 1)
    writeStepsV1(out, frames);
  else
    writeStepsV2(out, frames);
}

void readSteps(Reader& in, std::uint32_t version, std::vector<ReplayInput>& frames) {
  if (version == 1)
    readStepsV1(in, frames);
  else
    readStepsV2(in, frames);
}

}  // namespace tw::replay_bytes
