// Enciphering and deciphering request-file lines of 200 characters, against OpenSSL's
// own RC2-40-CBC on buffers of the same size (compare with
// `openssl speed -provider legacy -provider default -evp rc2-40-cbc`).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QString>

#include "base/ORBECriptoAPI.h"

namespace {

const QString kLlave = QStringLiteral("WQPZ_K8812_583");

QString line200() {
  QString s;
  while (s.size() < 200) s += QStringLiteral("AÑO|PERSONA MORAL|123456.78|01/01/2009|");
  return s.left(200);
}

void BM_Encriptar200(benchmark::State& state) {
  q7305::ORBECriptoAPI cripto;
  const QString line = line200();
  for (auto _ : state) benchmark::DoNotOptimize(cripto.Encriptar(line, kLlave, true, 1));
  state.SetBytesProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Encriptar200);

void BM_Desencriptar200(benchmark::State& state) {
  q7305::ORBECriptoAPI cripto;
  const QString hex = cripto.Encriptar(line200(), kLlave, true, 1);
  for (auto _ : state) benchmark::DoNotOptimize(cripto.Desencriptar(hex, kLlave, true, 1));
  state.SetBytesProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Desencriptar200);

// OpenSSL alone: the key schedule once, then every line from a fresh zero vector.
void BM_OpenSslRc2Raw200(benchmark::State& state) {
  q7305::initCryptoProviders();
  EVP_CIPHER* rc2 = EVP_CIPHER_fetch(nullptr, "RC2-40-CBC", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  const unsigned char key[5] = {0x42, 0x82, 0xad, 0x2e, 0x5d};
  const unsigned char iv[8] = {};
  unsigned char in[200] = {}, out[216];
  EVP_CipherInit_ex2(ctx, rc2, key, iv, 1, nullptr);
  for (auto _ : state) {
    int n = 0, m = 0;
    EVP_CipherInit_ex2(ctx, nullptr, nullptr, iv, 1, nullptr);
    EVP_CipherUpdate(ctx, out, &n, in, sizeof in);
    EVP_CipherFinal_ex(ctx, out + n, &m);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * 200);
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(rc2);
}
BENCHMARK(BM_OpenSslRc2Raw200);

}  // namespace

BENCHMARK_MAIN();
