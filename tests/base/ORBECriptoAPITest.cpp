// Cipher texts below were made with the openssl command line, not with this program:
//   key = first 5 bytes of MD5(pass phrase as Windows-1252 bytes)
//   printf '<Windows-1252 bytes>' | openssl enc -rc2-40-cbc (or -rc4-40) \
//     -provider legacy -provider default -K <key> -iv 0000000000000000 | xxd -p -u
#include "base/ORBECriptoAPI.h"
#include "base/RuntimeError.h"
#include "support/TestEnvironment.h"

namespace q7305 {
namespace {

class ORBECriptoAPITest : public test::AppTest {
 protected:
  ORBECriptoAPI cripto;
};

struct Vector {
  const char* texto;  // UTF-8 here; enciphered as Windows-1252
  const char* llave;
  int algoritmo;
  const char* hex;
};

const Vector kVectors[] = {
    {"ADMIN", "KLOT593E", 1, "394E5820C799B38B"},
    {"1234567", "KLOT593E", 1, "AD3233C74F573A0F"},
    {"12345678", "KLOT593E", 1, "910BF3BB8B3255AC45ED097B429169FA"},
    {"Contraseña", "KLOT593E", 1, "D9CE39803ADEA981EFA1337916E11AA1"},
    {"AÑO", "KLOT593E", 1, "2EB50CEBCCBBCC6D"},
    {"abc  ", "KLOT593E", 1, "658099E1A270FF96"},
    {">>>>> T_SOLICITUD_32", "WQPZ_K8812_583", 1,
     "94E2EA7507438DC36E867D39A77392313301066714D6A1E8"},
    {"AÑO", "WQPZ_K8812_583", 1, "C50D7D2807710C72"},
    {"AÑO", "Contraseña", 1, "907BB9CF1FD78054"},
    {"1234567", "KLOT593E", 2, "7E441E148F9658"},
    {"AÑO", "KLOT593E", 2, "0EA762"},
    {"Contraseña", "KLOT593E", 2, "0C194354C8C11CBAF334"},
    {">>>>> T_SOLICITUD_32", "WQPZ_K8812_583", 2, "73D9D391AE7C7E3425BAD9A22F683C1E5EA3ED07"},
};

TEST_F(ORBECriptoAPITest, MatchesTheCommandLineVectorsBothWays) {
  for (const Vector& v : kVectors) {
    const QString texto = QString::fromUtf8(v.texto);
    const QString llave = QString::fromUtf8(v.llave);
    SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(texto, llave).arg(v.algoritmo).toStdString());
    EXPECT_EQ(cripto.Encriptar(texto, llave, true, v.algoritmo), QLatin1String(v.hex));
    EXPECT_EQ(cripto.Desencriptar(QLatin1String(v.hex), llave, true, v.algoritmo), texto);
  }
  // Alternating pass phrases and directions must not leak state from one call to the next.
  for (int round = 0; round < 3; ++round) {
    for (const Vector& v : kVectors) {
      EXPECT_EQ(ORBECriptoAPI().Encriptar(QString::fromUtf8(v.texto), QString::fromUtf8(v.llave),
                                          true, v.algoritmo),
                QLatin1String(v.hex));
    }
  }
  EXPECT_TRUE(ui().messages.empty());
}

TEST_F(ORBECriptoAPITest, WithoutHexTheCipherBytesComeBackAsCharacters) {
  QString llave = QStringLiteral("KLOT593E");
  const QString raw = cripto.Encriptar(QStringLiteral("Contraseña"), llave, false, 1);
  ASSERT_EQ(raw.size(), 16);
  EXPECT_EQ(raw[0], QChar(0xD9));  // first cipher byte, read through Windows-1252
  EXPECT_EQ(cripto.Desencriptar(raw, llave, false, 1), QStringLiteral("Contraseña"));
  // Every byte value survives the trip through characters.
  QString all;
  for (int b = 1; b < 256; ++b) all += QChar(b < 0x80 || b >= 0xA0 ? b : 0x20);
  EXPECT_EQ(cripto.Desencriptar(cripto.Encriptar(all, llave, false, 2), llave, false, 2), all);
}

TEST_F(ORBECriptoAPITest, EmptyPassPhraseIsReplacedByTheFileDescription) {
  QString llave;
  EXPECT_EQ(cripto.Encriptar(QStringLiteral("ADMIN"), llave, true, 1),
            QStringLiteral("2B60EF1DD8DB9A56"));  // MD5("Q7305") key, from openssl
  EXPECT_EQ(llave, QStringLiteral("Q7305"));
  QString otra;
  EXPECT_EQ(cripto.Desencriptar(QStringLiteral("2B60EF1DD8DB9A56"), otra, true, 1),
            QStringLiteral("ADMIN"));
  EXPECT_EQ(otra, QStringLiteral("Q7305"));
}

TEST_F(ORBECriptoAPITest, WrongPassPhraseOrDamagedDataFailQuietly) {
  // Each of these pass phrases was checked with openssl to fail the padding check.
  for (const char* llave : {"WQPZ_K8812_583", "Q7305", "Contraseña"}) {
    EXPECT_EQ(
        cripto.Desencriptar(QStringLiteral("394E5820C799B38B"), QString::fromUtf8(llave), true, 1),
        ORBECriptoAPI::kError);
    EXPECT_EQ(cripto.Desencriptar(QStringLiteral("D9CE39803ADEA981EFA1337916E11AA1"),
                                  QString::fromUtf8(llave), true, 1),
              ORBECriptoAPI::kError);
  }
  // Not a whole number of blocks.
  EXPECT_EQ(cripto.Desencriptar(QStringLiteral("D9CE39803ADEA981EFA13379"),
                                QStringLiteral("KLOT593E"), true, 1),
            ORBECriptoAPI::kError);
  EXPECT_TRUE(ui().messages.empty());
  // The right pass phrase still works after the failures.
  EXPECT_EQ(
      cripto.Desencriptar(QStringLiteral("394E5820C799B38B"), QStringLiteral("KLOT593E"), true, 1),
      QStringLiteral("ADMIN"));
}

TEST_F(ORBECriptoAPITest, MalformedHexShowsTheDecodingMessage) {
  for (const char* hex :
       {"394e5820c799b38b", "394E5820C799B38", "394E5820C799B3 8", "394E5820C799B3G8"}) {
    ui().messages.clear();
    EXPECT_EQ(cripto.Desencriptar(QLatin1String(hex), QStringLiteral("KLOT593E"), true, 1),
              ORBECriptoAPI::kError);
    ASSERT_EQ(ui().messages.size(), 1u) << hex;
    EXPECT_EQ(
        ui().messages[0].text,
        QStringLiteral("Error: -2147220442\r\nFalló la decodificación del archivo encriptado."));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("ORBECriptoAPI.ConvertirHexToCadena"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);
  }
}

TEST_F(ORBECriptoAPITest, EmptyTextOrUnknownAlgorithmIsRefused) {
  for (int algoritmo : {0, 3, -1, 1, 2}) {
    const QString texto = (algoritmo == 1 || algoritmo == 2) ? QString() : QStringLiteral("ADMIN");
    try {
      cripto.Encriptar(texto, QStringLiteral("KLOT593E"), true, algoritmo);
      ADD_FAILURE() << "no error for algorithm " << algoritmo;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), -2147220440);
      EXPECT_EQ(e.source(), QStringLiteral("ORBECriptoAPI.Encriptar"));
      EXPECT_EQ(e.description(),
                QStringLiteral("Algoritmo de encriptación especificado invalido."));
    }
    ui().messages.clear();
    EXPECT_EQ(cripto.Desencriptar(texto.isEmpty() ? texto : QStringLiteral("394E5820C799B38B"),
                                  QStringLiteral("KLOT593E"), true, algoritmo),
              ORBECriptoAPI::kError);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text,
              QStringLiteral("Error: Algoritmo de encriptación especificado invalido."));
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("ORBECriptoAPI.Desencriptar"));
  }
}

TEST_F(ORBECriptoAPITest, LengthsFollowTheBlockRule) {
  for (int n : {1, 7, 8, 9, 15, 16, 200}) {
    const QString texto(n, u'x');
    EXPECT_EQ(cripto.Encriptar(texto, QStringLiteral("KLOT593E"), true, 1).size(),
              16 * (n / 8 + 1));
    EXPECT_EQ(cripto.Encriptar(texto, QStringLiteral("KLOT593E"), true, 2).size(), 2 * n);
  }
}

}  // namespace
}  // namespace q7305
