// The log file and message boxes: the only ways anything reaches the user.
#include <algorithm>

#include "kurulum.h"
#include "yol.h"

namespace vornik {

std::string Kurulum::urunAdi() const {
    if (!ayar_.urun.empty()) return std::string(ayar_.urun);
    return std::string(bosluklariKirp(ayar_.dagitim));
}

std::string Kurulum::baslik() const {
    return urunAdi() + " Kurulum";
}

std::string Kurulum::kilitAdi() const {
    std::string ad = urunAdi();
    std::replace(ad.begin(), ad.end(), ' ', '_');
    return "vornik-kurulum-" + ad;
}

std::string Kurulum::varsayilanLogDosyasi() const {
    if (!sistemLogKlasoru_.empty()) return yolBirlestir(sistemLogKlasoru_, kilitAdi() + ".log");
    const std::optional<std::string> gecici = os_.geciciKlasor();
    if (!gecici || gecici->empty()) return {};
    return yolBirlestir(*gecici, kilitAdi() + ".log");
}

std::string Kurulum::logDosyasi() const {
    return secilenLog_.empty() ? varsayilanLogDosyasi() : secilenLog_;
}

LogKurali Kurulum::logKurali() const {
    if (!secilenLog_.empty()) return LogKurali::olagan;
    if (!sistemLogKlasoru_.empty()) return LogKurali::yalnizYoneticiler;
    return yukseltilmis ? LogKurali::kullaniciKlasoru : LogKurali::olagan;
}

Hata Kurulum::sistemLogKlasorunuSec() {
    // Where administrators look for a deployment's logs (the PowerShell App
    // Deployment Toolkit's default), used only where no user may create files:
    // Microsoft documents no rights for %SystemRoot%\Logs. A folder that inherits
    // C:\Windows's lets users read what is made in it, so the file keeps its own
    // DACL (logKurali). Otherwise the temporary folder of SYSTEM, as before.
    const std::optional<std::string> windows = os_.bilinenKlasor(BilinenKlasor::windows);
    if (!windows || windows->empty()) return Hata::yeni("Windows klasörü bilinmiyor");
    const std::string klasor = yolBirlestir(yolBirlestir(*windows, "Logs"), "Software");
    if (Hata h = os_.yoneticiKlasoru(klasor)) return h;
    sistemLogKlasoru_ = klasor;
    return {};
}

namespace {

// Writes n's last `basamak` digits at m.
void basamaklariYaz(char* m, int n, int basamak) {
    for (int i = basamak - 1; i >= 0; --i, n /= 10) m[i] = static_cast<char>('0' + n % 10);
}

const std::string_view yardimMetni =
    "Anahtarlar:\n"
    "(anahtarsız)  Eklentiyi her Alphacam'in Startup klasörüne kurar.\n"
    "/kaldir  Eklentiyi kaldırır.\n"
    "/sessiz  Kutu göstermez; iletiler loga ve standart çıktıya yazılır. /S, /silent, /verysilent ve /quiet de "
    "aynı işi görür.\n"
    "/LOG=<yol>  Logu geçici klasör yerine bu dosyaya yazar; boşluklu bir yol tırnak içinde verilir: "
    "/LOG=\"C:\\Kurulum Logları\\vornik.log\".\n"
    "/alphacamAcikKodu=<n>  Alphacam açık olduğu için bitmeyen çalışmanın çıkış kodu (1 yerine; ör. 1618). "
    "0, 3010 ve 1641 kabul edilmez.\n"
    "/dogrula=<sürüm>  Her Startup klasöründe bu sürümün eksiksiz kurulu olup olmadığını yazar; hiçbir şey "
    "değiştirmez. Sürümsüz /dogrula bu programın sürümüne bakar.\n"
    "/cikar=<klasör>  Dağıtım klasörünü eklentinin dosyalarıyla bu klasöre yazar (destek için); başka bir "
    "şey yapmaz.\n"
    "/?, /h, /help  Bu yardımı gösterir; hiçbir şey kurmaz.\n"
    "\n"
    "Çıkış kodları (0 dışındaki her kodun nedeni logda, \"neden:\" satırında):\n"
    "0  Tamamlandı (/dogrula: her klasörde o sürüm sağlam).\n"
    "1  Hata ya da iptal; Alphacam açıktı (/alphacamAcikKodu= başka bir kod vermediyse); /dogrula: bir "
    "klasörde o sürüm sağlam değil.\n"
    "2  Sessiz kipte yönetici izni gerekti.\n"
    "3  /dogrula: bir Startup klasörü okunamadı.\n"
    "1603  İç hata (bellek yetmedi).\n"
    "1618  Başka bir kurulum sürüyor; daha sonra yeniden deneyin.\n"
    "1620  Kurulum dosyası bozuk; yeniden indirin.";

}  // namespace

std::string tarihMetni(const YerelSaat& t) {
    char m[] = "0000-00-00";
    basamaklariYaz(m, t.yil, 4);
    basamaklariYaz(m + 5, t.ay, 2);
    basamaklariYaz(m + 8, t.gun, 2);
    return m;
}

std::string saatMetni(const YerelSaat& t) {
    char m[] = "00:00:00";
    basamaklariYaz(m, t.saat, 2);
    basamaklariYaz(m + 3, t.dakika, 2);
    basamaklariYaz(m + 6, t.saniye, 2);
    return m;
}

void Kurulum::satirYaz(const std::string& mesaj) {
    const std::string saat = saatMetni(os_.yerelSaat());
    const std::string satir = saat + " " + mesaj + "\n";
    if (sessiz) os_.ciktiYaz(satir);
    const std::string dosya = logYok_ ? std::string() : logDosyasi();
    if (dosya.empty()) return;  // no temporary folder, or the log refused: the line is lost
    // A log that cannot be opened or written (a link, a file of another account,
    // another process's oplock that is not let go) is given up for the rest of
    // the run; standard output says so.
    if (Hata h = os_.dosyayaEkle(dosya, satir, logKurali())) {
        logYok_ = true;
        os_.ciktiYaz(saat + " LOG HATASI: " + h.metin + "; log olmadan devam ediliyor\n");
    }
}

void Kurulum::yardimGoster() {
    if (sessiz || !os_.etkilesimliMasaustuVarMi()) {
        os_.ciktiYaz(yardimMetni);
        os_.ciktiYaz("\n");
    } else {
        os_.mesajKutusu(yardimMetni, baslik(), stilBilgi);
    }
}

int Kurulum::mesaj(std::string_view metin, Stil stil) {
    if (sessiz) {
        logYaz("MESAJ: %s", metin);
        return cevapTamam;
    }
    return os_.mesajKutusu(metin, baslik(), stil);
}

}  // namespace vornik
