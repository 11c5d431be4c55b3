// Enciphering and deciphering request-file lines of 100, 200 and 400 characters, beside
// OpenSSL's own RC2-40-CBC on the same bytes (the anchor; compare with
// `openssl speed -provider legacy -provider default -evp rc2-40-cbc [-decrypt]`).
//
// The lines are 2,000 distinct ones per length, as a request file holds them (letters,
// digits, accents, separators, amounts and dates in varied order), taken in turn: one line
// repeated would let the branch predictor learn it and report a speed real files never see.
//
//   Desencriptar  hexadecimal text in, plain text out (the loader's and the login's call)
//   Encriptar     plain text in, hexadecimal text out (the request-file writer's call)
//   OpenSSL       EVP alone on the cipher bytes: key made once, every line from a fresh
//                 zero vector, no text, no hexadecimal
//
// After the Google Benchmark table, each call and its anchor are run in turn (A B A B ...)
// and the ratio anchor time / call time is printed, min and median: the share of raw
// OpenSSL's speed the call keeps. Target: at least 0.8 at every length.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "base/ORBECriptoAPI.h"
#include "base/Windows1252.h"

namespace {

using q7305::ORBECriptoAPI;

const QString kLlave = QStringLiteral("WQPZ_K8812_583");
constexpr int kLines = 2000;
constexpr int kLengths[] = {100, 200, 400};

// One set of distinct lines of one length: the texts, their hexadecimal cipher texts, and
// the bytes the anchor works on (Windows-1252 plain bytes, binary cipher bytes).
struct LineSet {
  std::vector<QString> plain, hex;
  std::vector<QByteArray> plainBytes, cipherBytes;
};

QString randomLine(QRandomGenerator& rng, int length) {
  static const QStringList pieces = {
      QStringLiteral("AAA010101AAA"), QStringLiteral("PERSONA MORAL"), QStringLiteral("AÑO"),
      QStringLiteral("Compañía"),     QStringLiteral("Información"),   QStringLiteral("ÉXITO"),
      QStringLiteral("|"),            QStringLiteral("||"),            QStringLiteral(" "),
      QStringLiteral("NORMAL"),       QStringLiteral("COMPLEMENTARIA"), QStringLiteral("€"),
  };
  QString s;
  while (s.size() < length) {
    switch (rng.bounded(4)) {
      case 0:
        s += pieces[int(rng.bounded(pieces.size()))];
        break;
      case 1:  // an amount
        s += QStringLiteral("$%L1.%2|")
                 .arg(rng.bounded(1, 99'999'999))
                 .arg(rng.bounded(100), 2, 10, QLatin1Char('0'));
        break;
      case 2:  // a date
        s += QStringLiteral("%1/%2/%3|")
                 .arg(rng.bounded(1, 29), 2, 10, QLatin1Char('0'))
                 .arg(rng.bounded(1, 13), 2, 10, QLatin1Char('0'))
                 .arg(rng.bounded(1990, 2013));
        break;
      default:  // a number
        s += QString::number(rng.bounded(1'000'000)) + u'|';
        break;
    }
  }
  return s.left(length);
}

struct Anchor {
  EVP_CIPHER* rc2 = nullptr;
  EVP_CIPHER_CTX* ctx[2] = {nullptr, nullptr};  // [0] deciphers, [1] enciphers
  unsigned char key[5] = {};
  std::vector<unsigned char> out = std::vector<unsigned char>(1024);

  Anchor() {
    q7305::initCryptoProviders();
    const QByteArray phrase = q7305::toWindows1252(kLlave);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(phrase.constData(), size_t(phrase.size()), digest, &n, EVP_md5(), nullptr);
    std::copy(digest, digest + 5, key);
    rc2 = EVP_CIPHER_fetch(nullptr, "RC2-40-CBC", nullptr);
    static const unsigned char iv[8] = {};
    for (int enc = 0; enc < 2; ++enc) {
      ctx[enc] = EVP_CIPHER_CTX_new();
      EVP_CipherInit_ex2(ctx[enc], rc2, key, iv, enc, nullptr);
    }
  }
  ~Anchor() {
    EVP_CIPHER_CTX_free(ctx[0]);
    EVP_CIPHER_CTX_free(ctx[1]);
    EVP_CIPHER_free(rc2);
  }
  int run(int enc, const QByteArray& in) {
    static const unsigned char iv[8] = {};
    EVP_CIPHER_CTX* c = ctx[enc];
    int a = 0, b = 0;
    EVP_CipherInit_ex2(c, nullptr, nullptr, iv, enc, nullptr);
    EVP_CipherUpdate(c, out.data(), &a, reinterpret_cast<const unsigned char*>(in.constData()),
                     int(in.size()));
    EVP_CipherFinal_ex(c, out.data() + a, &b);
    return a + b;
  }
};

Anchor& anchor() {
  static Anchor a;
  return a;
}

const LineSet& lines(int length) {
  static std::map<int, LineSet> sets;
  LineSet& set = sets[length];
  if (!set.plain.empty()) return set;
  QRandomGenerator rng{quint32(length)};
  ORBECriptoAPI cripto;
  for (int i = 0; i < kLines; ++i) {
    const QString line = randomLine(rng, length);
    set.plain.push_back(line);
    set.hex.push_back(cripto.Encriptar(line, kLlave, true, 1));
    set.plainBytes.push_back(q7305::toWindows1252(line));
    set.cipherBytes.push_back(QByteArray::fromHex(set.hex.back().toLatin1()));
  }
  return set;
}

// One pass over the set: what each measurement times.
void passDesencriptar(ORBECriptoAPI& cripto, const LineSet& set) {
  for (const QString& hex : set.hex) benchmark::DoNotOptimize(cripto.Desencriptar(hex, kLlave, true, 1));
}
void passEncriptar(ORBECriptoAPI& cripto, const LineSet& set) {
  for (const QString& text : set.plain)
    benchmark::DoNotOptimize(cripto.Encriptar(text, kLlave, true, 1));
}
void passAnchor(int enc, const LineSet& set) {
  for (const QByteArray& bytes : enc ? set.plainBytes : set.cipherBytes)
    benchmark::DoNotOptimize(anchor().run(enc, bytes));
}

void BM_Desencriptar(benchmark::State& state) {
  ORBECriptoAPI cripto;
  const LineSet& set = lines(int(state.range(0)));
  for (auto _ : state) passDesencriptar(cripto, set);
  state.SetBytesProcessed(state.iterations() * kLines * state.range(0));
}
void BM_Encriptar(benchmark::State& state) {
  ORBECriptoAPI cripto;
  const LineSet& set = lines(int(state.range(0)));
  for (auto _ : state) passEncriptar(cripto, set);
  state.SetBytesProcessed(state.iterations() * kLines * state.range(0));
}
void BM_OpenSslDecrypt(benchmark::State& state) {
  const LineSet& set = lines(int(state.range(0)));
  for (auto _ : state) passAnchor(0, set);
  state.SetBytesProcessed(state.iterations() * kLines * state.range(0));
}
void BM_OpenSslEncrypt(benchmark::State& state) {
  const LineSet& set = lines(int(state.range(0)));
  for (auto _ : state) passAnchor(1, set);
  state.SetBytesProcessed(state.iterations() * kLines * state.range(0));
}
BENCHMARK(BM_Desencriptar)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslDecrypt)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encriptar)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSslEncrypt)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

template <typename F>
double seconds(F&& f, int passes) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < passes; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each call and its anchor in turn; ratio = anchor / call, so 1.0 is raw OpenSSL's speed.
void printRatios() {
  constexpr int kRounds = 9;
  ORBECriptoAPI cripto;
  std::printf("\nShare of raw OpenSSL's speed (anchor time / call time), %d distinct lines, "
              "%d alternated rounds; target >= 0.80\n",
              kLines, kRounds);
  std::printf("%-14s %6s %8s %8s %12s %12s\n", "call", "length", "min", "median", "call MB/s",
              "OpenSSL MB/s");
  for (int enc = 0; enc < 2; ++enc)
    for (int length : kLengths) {
      const LineSet& set = lines(length);
      const int passes = std::max(1, 40000 / length);
      std::vector<double> ratios, call, base;
      for (int r = 0; r < kRounds; ++r) {
        const double c = seconds(
            [&] { enc ? passEncriptar(cripto, set) : passDesencriptar(cripto, set); }, passes);
        const double a = seconds([&] { passAnchor(enc, set); }, passes);
        call.push_back(c);
        base.push_back(a);
        ratios.push_back(a / c);
      }
      const double mb = double(passes) * kLines * length / 1e6;
      std::printf("%-14s %6d %8.2f %8.2f %12.1f %12.1f\n", enc ? "Encriptar" : "Desencriptar",
                  length, *std::min_element(ratios.begin(), ratios.end()), median(ratios),
                  mb / median(call), mb / median(base));
    }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatios();
  return 0;
}
