// Cipher texts below were made with the openssl command line, not with this program:
//   key = first 5 bytes of MD5(pass phrase as Windows-1252 bytes)
//   printf '<Windows-1252 bytes>' | openssl enc -rc2-40-cbc (or -rc4-40) \
//     -provider legacy -provider default -K <key> -iv 0000000000000000 | xxd -p -u
#include "base/ORBECriptoAPI.h"
#include "base/RuntimeError.h"
#include "base/Windows1252.h"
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

// Lines of request files under the pass phrase of version 2.6.1 (key 4282AD2E5D), made with
//   printf ... | iconv -f utf-8 -t cp1252 | openssl enc -rc2-40-cbc -provider legacy \
//     -provider default -K 4282ad2e5d -iv 0000000000000000 | xxd -p -u
// "every byte" is the bytes 0 to 255 in order; "1,000 bytes" is kLongLine repeated and cut.
const char* const kLongLine = "AÑO|PERSONA MORAL|$1,234.50|01/01/2009|";
const char* const kHexEveryByte =
    "0F51BAD650683451DA8359B98743CAD8F058AD9811744D15C5597FE3CDC9DD06602F2D37BA06637E"
    "51D6DA89DFDAF625675E350D4C41277F5B90812D5AA52E77985DFA844D85F240771293828E34F070"
    "109DFE80D52BEDF4F8C5D4EB975BD88785BA4CACE3EE6C337CEA29554CE7A0597A21717E242FAA24"
    "9FF95C85F9683B78B507AF916BF880FBD9DF1578A40D51542679DB1B22EA205F39689AE11537ACD8"
    "3EB06AC9E1577CD2A8FC75D1F7F45B1BF407D79F63939D810E9AE8F0C1BCD6B225C5BE1D56791949"
    "CC38DCDC19D1CE9C7A24422246A6D1101A5620B4262463BAC6570642A29A0C7211CDC94C9C1D8EA6"
    "495406879E7756A8B66B3567D379B6DB67957FFDCABB6B9F";
const char* const kHexAccents =  // "Compañía Información ÁÉÍÓÚ ü ¿Año? ¡Sí! €1,234.50 “x”"
    "52285451F11FECD72C7951AFC3A131E17A97037E2656CF54186EF4460000A247AB69C61EDCAC3968"
    "155BE453AEF36F60F82DC168F16F620D";
const char* const kHexLong =
    "3DEF0605164B8E634542D77A0C660DC16FF4985CF07EFCC9DAD8A6A81A8FB22D2BA336A043ACFD53"
    "1F022788C223E981FAAF8370F5503000D874F26BBA86117A7343D002A2B0E9F621FAEFC66273FECD"
    "31B31B982C29B94D9456334FD3BBB53E2A73260217C0338FF7D8E24676D3D2AF9C48C240FBAC518A"
    "B5F841FAD2E92F5E11376A7A6C387C374579287899C78F59C9B265233B493FE9EAC9F108746615BD"
    "1A2A540E289CC834CBF49106A924DB8847651EECC5773932558C6A249A5B855777B12580D7C5EAE4"
    "2C0FCBD9536BD1B930162AB11220B66A3866A506D5FF91E918864EAD0F902509B13E6BA40EC92AC2"
    "F4ECDBFFF57D2193AE9AD9E3D2957BC2B3B0376F8022C153193AFB6908A6CEB62D10C303F7D07189"
    "F16B6AD541B568F2D491D93E11B15D201643A3BF265FFE5892E20EFEDBD865B9767D12E9D7278B44"
    "400AA888F3C6DF7A5FC32BEA02EBD4CC818DEDECAE9A5DE9754342443D6859B2BBF2E0F97CB96200"
    "2CD82BA0B2D00D52EDD52C04B60CD6EC14026DBF2BD714AA029C570803F88AE7B1C158B71425641E"
    "6DDEB1B5DC483A003D034F11D0A39ED4BBDC0D37F4700E49A865B191E440A8DEF3E12ABED3B985B4"
    "E70968D9A7E5F027DFF4B808B3DEF6F4A49663C878AE280A574D2939ADC9852E35DABB86ADCB886D"
    "1D0EE777FC5FA9FC7FFA36BE88E4ABDC238845B0BB02683021BE78F6C53FFD12E5B94153886B74C8"
    "C033162A90D2710A494281909080BC74A9E5D9EDB63943FF27286494F155EB3BB6980A9772BA87C8"
    "C80F915C05F038D0D3FE84E3D0526D16F78647D2391200B0559072917AF32ECF2FF980C466F0C74E"
    "B09D9B7664381F750B6D9ADEA5F13BBBF08A239E16EC1DD2B4139CEA75205774A714F3F6A2A4DACD"
    "BBF73A36BD02B99E4D508BF3C7CB7A40D801076F12BC20F193FBDFF6FF55D92A33617C54AC246935"
    "B32D078096358D6388524EF7AAFB1C3C517CAB74B35C71B3CB81E91031C105C07B264541EFD22E21"
    "ACB8A271B820514A3D257B851805F1890B5C890BA9331080119E5184DB4BB2050453D796DD864A92"
    "722CA9CD329A2A97E9416095B7720191BDB9CBB164E6A50BBCF6ABD3056F3A515E889C3CC1CB7259"
    "14C132E2EA0CEC4C02CE5C217A52D0415FCBFEAD4318F5D5C1CF27AC0320810E03D401AECF6FCACA"
    "4ECECEE75B428F88698F1857A6751949CCE821D7D3417E6ABEA8FA419B6CF4B56D491A03EB4A27B5"
    "5E2854EAE98A21693B9DA3660035C69E1C12BCE37478F56A6AF20E6968A69484ADBE86C396DFB682"
    "5A784F42C81DBBCDCEF98EED18623A3A7B37DC7D86E386F4C80CB3C8B21EC8D7C3752613E3DCD6EA"
    "C840382EF671A793EA64F78253B8B53BB7038B164B94C4A6313F4F6AFF2CFEFFADF8777D7B1EEDB9"
    "68635A39CE4EC86D";

TEST_F(ORBECriptoAPITest, LinesOfEveryKindGiveTheCommandLineHexAndBack) {
  QByteArray every;
  for (int b = 0; b < 256; ++b) every += char(b);
  QString longLine;
  while (longLine.size() < 1000) longLine += QString::fromUtf8(kLongLine);
  longLine.truncate(1000);
  const struct {
    const char* name;
    QString text;
    const char* hex;
  } lines[] = {
      {"every byte", fromWindows1252(every), kHexEveryByte},
      {"accents", QString::fromUtf8("Compañía Información ÁÉÍÓÚ ü ¿Año? ¡Sí! €1,234.50 “x”"),
       kHexAccents},
      {"one character", QStringLiteral("X"), "D943C62BE1D87F82"},
      {"1,000 bytes", longLine, kHexLong},
  };
  const QString llave = QStringLiteral("WQPZ_K8812_583");
  QByteArray plain;
  for (int round = 0; round < 2; ++round) {  // the buffers kept between calls change nothing
    for (const auto& l : lines) {
      SCOPED_TRACE(l.name);
      EXPECT_EQ(cripto.Encriptar(l.text, llave, true, 1), QLatin1String(l.hex));
      EXPECT_EQ(cripto.Desencriptar(QLatin1String(l.hex), llave, true, 1), l.text);
      // The loader's call: the file's bytes in, the plain bytes out.
      ASSERT_TRUE(cripto.DesencriptarLineaHex(QByteArrayView(l.hex), llave, plain));
      EXPECT_EQ(plain, toWindows1252(l.text));
    }
  }
  // An empty line is no cipher text: refused as before (see EmptyTextOrUnknownAlgorithm...).
  EXPECT_FALSE(cripto.DesencriptarLineaHex(QByteArrayView(), llave, plain));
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
  // U+0130 and U+0141 end in the bytes of "0" and "A": a digit table read by the low
  // byte alone would take them.
  const QString wide1 = QStringLiteral("394E5820C799B3") + QChar(0x0130) + QLatin1Char('8');
  const QString wide2 = QStringLiteral("394E5820C799B3") + QChar(0x0141) + QLatin1Char('8');
  for (const QString& hex :
       {QStringLiteral("394e5820c799b38b"), QStringLiteral("394E5820C799B38"),
        QStringLiteral("394E5820C799B3 8"), QStringLiteral("394E5820C799B3G8"), wide1, wide2}) {
    ui().messages.clear();
    EXPECT_EQ(cripto.Desencriptar(hex, QStringLiteral("KLOT593E"), true, 1),
              ORBECriptoAPI::kError);
    ASSERT_EQ(ui().messages.size(), 1u) << hex.toStdString();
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
