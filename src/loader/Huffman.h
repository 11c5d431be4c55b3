#pragma once
// Compression of the first-version request-file codec: a Huffman code built from the
// byte frequencies, written with its own code table and an exclusive-or checksum
// ("HE3" layout), or the bytes stored unchanged behind a mark ("HE0" layout) when
// coding would not make them smaller.
//
// Coded layout:  "HE3" CR | checksum (1) | length (4, LE, signed) | N (2, LE) |
//                N pairs (value, code length) | code section | data section
// Stored layout: "HE0" CR | the bytes
// Bits fill each byte from its least significant bit up; the root's bit comes first.

#include <QByteArray>

#include "loader/CodecFailure.h"

namespace q7305 {

// Source and description of the failure raised for a mark other than "HE0"/"HE3".
inline constexpr auto kHuffmanSource = "HuffmanDecode()";
inline constexpr auto kHuffmanWrongMark = "El dato no corresponde a una codificación HE3.";

// The coded or the stored layout of `bytes`. Throws CodecFailure only for an input
// longer than the layout's 32-bit length field can say.
QByteArray HuffmanEncode(const QByteArray& bytes);

// The restored bytes of a coded or stored layout. `checksumMatches` is set false when
// the restored bytes do not match the stored checksum (they are returned all the same).
// Throws CodecFailure for a wrong mark, anything outside the array, a code that leads
// nowhere, a tree beyond 512 nodes, a code length of 0, and a layout that yields no
// byte for a nonzero length. Every length and count is checked before use.
QByteArray HuffmanDecode(const QByteArray& bytes, bool& checksumMatches);

}  // namespace q7305
