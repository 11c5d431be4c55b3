/*
 * Packs bytes with a Huffman code and restores them. The encoder counts the bytes, joins the
 * counts into a tree, reads each code off the tree and writes the code table ahead of the data;
 * the decoder rebuilds a tree from that table and follows it bit by bit. Both keep their tree in a
 * vector of nodes linked by index. They must agree on two orders: codes are stored by increasing
 * byte value, and bits fill each byte from the lowest up. Nothing is kept between calls.
 */
#include "loader/Huffman.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace q7305 {

namespace {

// 256 leaves and 255 inner nodes fit; a decoder tree may not grow beyond this either.
constexpr int kMaxNodes = 512;
constexpr int kHeaderSize = 11;  // mark, checksum, length, N

// Links are indexes into the node vector, with -1 for none, so they stay valid when the vector
// grows. A value of 0 or more marks the node where a code ends. The decoder leaves parent and
// weight unused.
struct Node {
  int16_t parent = -1;
  int16_t one = -1;   // child reached by bit 1
  int16_t zero = -1;  // child reached by bit 0
  int16_t value = -1;
  uint64_t weight = 0;
};

// Names the decoder as the source, which is why the encoder throws its own CodecFailure instead of
// calling this.
[[noreturn]] void fail(const char* description) {
  throw CodecFailure(QString::fromLatin1(kHuffmanSource), QString::fromUtf8(description));
}

QByteArray storedLayout(const QByteArray& bytes) {
  QByteArray out("HE0\r", 4);
  out.append(bytes);
  return out;
}

// Appends bits to `out`, each byte filled from its least significant bit up.
class BitWriter {
 public:
  explicit BitWriter(QByteArray& out) : out_(out) {}
  void put(bool bit) {
    // A byte is added only when its first bit arrives, so no empty byte trails a section. Bits 1,
    // 0, 1 give the byte 5.
    if (used_ == 0) out_.append('\0');
    if (bit) out_.back() = static_cast<char>(static_cast<uint8_t>(out_.back()) | (1u << used_));
    used_ = (used_ + 1) & 7;
  }
  // Starts the next section on a fresh byte.
  void flush() { used_ = 0; }

 private:
  QByteArray& out_;
  int used_ = 0;
};

}  // namespace

QByteArray HuffmanEncode(const QByteArray& bytes) {
  // Empty input has no leaves to build a tree from. It gives the four-byte mark alone, which
  // HuffmanDecode refuses as holding no data.
  if (bytes.isEmpty()) return storedLayout(bytes);
  if (bytes.size() > std::numeric_limits<int32_t>::max())
    throw CodecFailure(QStringLiteral("HuffmanEncode()"),
                       QStringLiteral("El dato es demasiado grande para comprimirse."));

  std::array<uint64_t, 256> counts{};
  uint8_t checksum = 0;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    ++counts[b];
    checksum ^= b;
  }

  std::vector<Node> nodes;
  nodes.reserve(kMaxNodes);
  for (int v = 0; v < 256; ++v) {
    if (counts[v] == 0) continue;
    Node leaf;
    leaf.value = static_cast<int16_t>(v);
    leaf.weight = counts[v];
    nodes.push_back(leaf);
  }
  // Each merge leaves one parentless node fewer, so leaves - 1 merges end with a single root, the
  // last node added. With one distinct byte no merge runs and the leaf itself is the root.
  const int leaves = static_cast<int>(nodes.size());

  // Each merge joins the two lightest parentless nodes; ties keep the earlier index,
  // and a node lighter than both members replaces the heavier (slot A on a tie).
  for (int merge = 0; merge < leaves - 1; ++merge) {
    int a = -1;
    int b = -1;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
      // A node with a parent is already inside a subtree; that subtree's root stands for it.
      if (nodes[i].parent != -1) continue;
      if (a < 0) {
        a = i;
        continue;
      }
      if (b < 0) {
        b = i;
        continue;
      }
      // With weights 3, 5, 1 the slots start as a = 3 and b = 5; the 1 is lighter than both and
      // replaces the 5. The new node weighs 4, with the 3 on bit 0 and the 1 on bit 1. The next
      // merge puts the 5 on bit 0 and that node on bit 1, giving the codes 10, 0 and 11.
      const uint64_t w = nodes[i].weight;
      const uint64_t wa = nodes[a].weight;
      const uint64_t wb = nodes[b].weight;
      if (w < wa && w < wb) {
        if (wa >= wb)
          a = i;
        else
          b = i;
      } else if (w < wa) {
        a = i;
      } else if (w < wb) {
        b = i;
      }
    }
    Node inner;
    inner.weight = nodes[a].weight + nodes[b].weight;
    inner.zero = static_cast<int16_t>(a);
    inner.one = static_cast<int16_t>(b);
    // Taken before push_back, so it is the place the new node is about to get. At most 511 nodes
    // exist, which fits int16_t.
    const auto index = static_cast<int16_t>(nodes.size());
    nodes[a].parent = index;
    nodes[b].parent = index;
    nodes.push_back(inner);
  }

  // Codes by a walk from the root (the last node), bit 0 before bit 1.
  std::array<std::vector<uint8_t>, 256> codes;
  struct Step {
    int node;
    std::vector<uint8_t> bits;
  };
  std::vector<Step> stack;
  stack.push_back({static_cast<int>(nodes.size()) - 1, {}});
  while (!stack.empty()) {
    Step step = std::move(stack.back());
    stack.pop_back();
    const Node& n = nodes[step.node];
    if (n.value >= 0) {
      codes[n.value] = std::move(step.bits);
      continue;
    }
    // Pushed in reverse so that the bit-0 side is walked first.
    auto one = step.bits;
    one.push_back(1);
    stack.push_back({n.one, std::move(one)});
    step.bits.push_back(0);
    stack.push_back({n.zero, std::move(step.bits)});
  }

  uint64_t dataBits = 0;
  for (int v = 0; v < 256; ++v) dataBits += counts[v] * codes[v].size();
  const uint64_t dataBytes = (dataBits + 7) / 8;
  // dataBytes is 0 when the input repeats a single byte value: the root is then a leaf, its code
  // is empty and no data bits could tell how to decode it. The size test weighs the data section
  // alone, without header and table.
  if (dataBytes == 0 || dataBytes > static_cast<uint64_t>(bytes.size())) return storedLayout(bytes);

  QByteArray out("HE3\r", 4);
  out.append(static_cast<char>(checksum));
  const auto length = static_cast<uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((length >> (8 * i)) & 0xFF));
  // Two bytes are needed because all 256 values may occur: 256 is written as 0, 1.
  out.append(static_cast<char>(leaves & 0xFF));
  out.append(static_cast<char>((leaves >> 8) & 0xFF));
  for (int v = 0; v < 256; ++v) {
    // At least two leaves exist by now, so an empty code means that the value does not occur. A
    // code has at most 255 bits, one per merge, so its length fits the byte written below.
    if (codes[v].empty()) continue;
    out.append(static_cast<char>(v));
    out.append(static_cast<char>(codes[v].size()));
  }
  out.reserve(out.size() + 256 + static_cast<qsizetype>(dataBytes));
  BitWriter writer(out);
  for (int v = 0; v < 256; ++v)
    for (uint8_t bit : codes[v]) writer.put(bit != 0);
  // The decoder rounds the code bits up to a whole byte to find the data, so the data has to start
  // on a fresh one.
  writer.flush();
  for (char c : bytes)
    for (uint8_t bit : codes[static_cast<uint8_t>(c)]) writer.put(bit != 0);
  return out;
}

QByteArray HuffmanDecode(const QByteArray& bytes, bool& checksumMatches) {
  checksumMatches = true;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const qsizetype size = bytes.size();
  if (size < 4) fail("El dato comprimido está incompleto.");
  if (p[0] == 'H' && p[1] == 'E' && p[3] == '\r') {
    if (p[2] == '0') {
      if (size == 4) fail("El dato comprimido no contiene datos.");
      return bytes.mid(4);
    }
    if (p[2] != '3') fail(kHuffmanWrongMark);
  }
  // Without the mark the array is read as the coded layout all the same.
  if (size < kHeaderSize) fail("El dato comprimido está incompleto.");
  const uint8_t storedChecksum = p[4];
  const auto length = static_cast<int32_t>(
      static_cast<uint32_t>(p[5]) | (static_cast<uint32_t>(p[6]) << 8) |
      (static_cast<uint32_t>(p[7]) << 16) | (static_cast<uint32_t>(p[8]) << 24));
  // A zero length hands back the whole array, header included, not an empty result.
  if (length == 0) return bytes;
  if (length < 0) fail("La longitud del dato comprimido no es válida.");
  const qsizetype pairs = static_cast<qsizetype>(p[9]) | (static_cast<qsizetype>(p[10]) << 8);
  if (kHeaderSize + 2 * pairs > size) fail("El dato comprimido está incompleto.");

  std::array<int, 256> codeLength{};
  for (qsizetype i = 0; i < pairs; ++i) {
    const uint8_t value = p[kHeaderSize + 2 * i];
    const uint8_t bits = p[kHeaderSize + 2 * i + 1];
    if (bits == 0) fail("Un código del dato comprimido no tiene longitud.");
    // If a value is listed twice, the later length replaces the earlier one.
    codeLength[value] = bits;
  }

  // The code section, read into the tree as it is rebuilt, in increasing value order.
  std::vector<Node> nodes(1);
  nodes.reserve(kMaxNodes);
  const qsizetype codeStart = kHeaderSize + 2 * pairs;
  qsizetype bitPos = 0;
  // Codes follow one another without padding, so bitPos runs on from one value to the next, in the
  // order in which HuffmanEncode wrote them.
  for (int v = 0; v < 256; ++v) {
    int cur = 0;
    for (int k = 0; k < codeLength[v]; ++k, ++bitPos) {
      const qsizetype at = codeStart + bitPos / 8;
      if (at >= size) fail("El dato comprimido está incompleto.");
      const bool bit = (p[at] >> (bitPos % 8)) & 1;
      // The index is copied and the node looked up again after emplace_back; a reference held
      // across that call could be left dangling if the vector moved.
      int16_t child = bit ? nodes[cur].one : nodes[cur].zero;
      if (child < 0) {
        if (static_cast<int>(nodes.size()) >= kMaxNodes)
          fail("La tabla de códigos del dato comprimido es demasiado grande.");
        child = static_cast<int16_t>(nodes.size());
        nodes.emplace_back();
        (bit ? nodes[cur].one : nodes[cur].zero) = child;
      }
      cur = child;
    }
    if (codeLength[v] > 0) nodes[cur].value = static_cast<int16_t>(v);
  }
  // Skips the padding of the last code byte: code lengths 2, 1 and 2 make 5 bits, so the data
  // starts one byte after codeStart.
  const qsizetype dataStart = codeStart + (bitPos + 7) / 8;

  // At most eight bytes out per data byte: never reserve what the length claims.
  QByteArray out;
  const qsizetype dataBytes = size > dataStart ? size - dataStart : 0;
  out.reserve(std::min<qsizetype>(length, dataBytes * 8));
  int cur = 0;
  for (qsizetype i = dataStart; i < size && out.size() < length; ++i) {
    const uint8_t byte = p[i];
    for (int bit = 0; bit < 8; ++bit) {
      const int16_t next = ((byte >> bit) & 1) ? nodes[cur].one : nodes[cur].zero;
      if (next < 0) fail("El dato comprimido no corresponde a su tabla de códigos.");
      cur = next;
      if (nodes[cur].value >= 0) {
        out.append(static_cast<char>(nodes[cur].value));
        cur = 0;
        // The bits left in the last byte are padding and must not be followed through the tree.
        if (out.size() == length) break;
      }
    }
  }
  // Data that ends early but yields at least one byte is still returned, shorter than the stored
  // length, with the checksum as the only test left on it.
  if (out.isEmpty()) fail("El dato comprimido no contiene datos.");

  uint8_t checksum = 0;
  for (char c : out) checksum ^= static_cast<uint8_t>(c);
  checksumMatches = checksum == storedChecksum;
  return out;
}

}  // namespace q7305
