// Write access to the Startup folders, and the restart with administrator rights.
#include "kurulum.h"
#include "yol.h"

namespace vornik {

std::optional<int> Kurulum::yazmaIzniAsamasi(const std::vector<std::string>& hedefler) {
    bool hepsi = true;
    for (const std::string& hedef : hedefler) {
        if (!yazilabilirMi(hedef)) {
            logYaz("yazma izni YOK: %s", hedef);
            hepsi = false;
        }
    }
    // An entry per machine, and its copy under Program Files, are changed with
    // administrator rights only, which this run lacks: it would leave it stale.
    if (kayitVar(KayitKoku::makine)) {
        logYaz("yazma izni YOK: %s", kayitYolu(KayitKoku::makine));
        hepsi = false;
    }
    if (hepsi) return std::nullopt;
    logYaz("yönetici gerekiyor → yükseltme");
    return yoneticiOlarakBaslat(hedefler);
}

bool Kurulum::yazilabilirMi(std::string_view klasor) {
    // A folder that does not exist yet is judged by its nearest existing ancestor.
    std::string k(klasor);
    while (!k.empty()) {
        if (klasorVarMi(k)) break;
        std::string ust = ustKlasor(k);
        if (ust == k) return false;
        k = std::move(ust);
    }
    // The probe only makes and removes a file of its own, by handle: it may follow
    // a link, and leaves refusing one to the installation itself.
    Sonuc<std::unique_ptr<Klasor>> acik = os_.klasorAc(k, true);
    if (acik.hata) return false;
    const std::string deneme = bicimle("vornik-yazma-testi-%d.tmp", {os_.simdiNs()});
    const bool yazildi = !acik.deger->yeniDosyaYaz(deneme, {});
    acik.deger->sil(deneme);  // also after a failed write, which may have made it
    return yazildi;
}

void argumaniEkle(std::string& satir, std::string_view arguman) {
    satir += " \"";
    size_t tersBolu = 0;  // backslashes just before: doubled before a quote or the end
    for (const char c : arguman) {
        if (c == '"') satir.append(tersBolu + 1, '\\');
        tersBolu = c == '\\' ? tersBolu + 1 : 0;
        satir += c;
    }
    satir.append(tersBolu, '\\');
    satir += '"';
}

int Kurulum::yoneticiOlarakBaslat(const std::vector<std::string>& hedefler) {
    if (sessiz) {
        logYaz("(sessiz) yönetici yükseltmesi atlandı — çıkış 2");
        nedenKoy("yönetici izni gerekiyor; sessiz kipte yükseltme yapılmaz");
        return 2;
    }
    // What would be elevated must be this very program.
    if (kimlikKanitsiz_) {
        mesaj(kimlikMesaji, stilHata);
        nedenKoy("program dosyası doğrulanamadı; yönetici olarak başlatılmadı");
        return 1;
    }
    const std::string baslatilamadi = "Kurulum kendini yönetici olarak başlatamadı: ";
    const Sonuc<std::string> program = os_.programYolu();
    if (program.hata) {
        mesaj(baslatilamadi + program.hata.metin, stilHata);
        nedenKoy("yönetici olarak başlatılamadı: " + program.hata.metin);
        return 1;
    }
    // The copy is not handed the path given with /LOG= (see kur). It is told which
    // folders this process needs written, only to report those it does not find.
    if (!secilenLog_.empty()) logYaz("yükseltilmiş kopyanın logu: %s", varsayilanLogDosyasi());
    std::string parametreler = kaldir ? "/yukselt /kaldir" : "/yukselt";
    // The copy meets Alphacam's gate, and ends with the code the caller named.
    if (alphacamAcikKodu != varsayilanAlphacamAcikKodu) parametreler += bicimle(" /alphacamAcikKodu=%d", {alphacamAcikKodu});
    for (const std::string& hedef : hedefler) argumaniEkle(parametreler, "/hedef=" + hedef);
    const YukseltmeSonucu s = os_.yoneticiOlarakCalistir(program.deger, parametreler);
    using D = YukseltmeSonucu::Durum;
    if (s.durum == D::bitti) {
        yukseltmeYapildi_ = true;
        if (s.kod != 0) nedenKoy(bicimle("yönetici olarak çalışan kopya %d koduyla bitti", {s.kod}));
        return static_cast<int>(s.kod);
    }
    std::string m;
    if (s.durum == D::reddedildi) {
        logYaz("yükseltme reddedildi (UAC: Hayır)");
        nedenKoy("yönetici izni verilmedi (UAC: Hayır)");
        m = kaldir ? "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği "
                     "için kaldırma yapılamadı.\n"
                     "\n"
                     "Kaldırmayı yeniden çalıştırıp UAC sorusuna 'Evet' deyin."
                   : "Bu Alphacam'in Startup klasörü (Program Files) için YÖNETİCİ izni gerekir; izin verilmediği "
                     "için kurulum yapılamadı.\n"
                     "\n"
                     "Kurulumu yeniden çalıştırıp UAC sorusuna 'Evet' deyin.";
    } else {
        // A policy, a path the administrator cannot reach; or started, with its
        // outcome unknown (never a success, nor a failed wait's STILL_ACTIVE).
        const std::string neden = s.durum == D::tutamacYok ? "Windows süreç tutamacı vermedi" : s.hata.metin;
        logYaz("YÜKSELTME HATASI: %s", neden);
        nedenKoy((s.durum == D::baslamadi ? "yönetici olarak başlatılamadı: "
                                          : "yönetici olarak başlatılan kopyanın sonucu alınamadı: ") +
                 neden);
        m = s.durum == D::baslamadi
                ? baslatilamadi + neden +
                      "\n\nBir ilke yükseltmeyi engelliyor ya da yönetici dosyaya erişemiyor olabilir (ağ sürücüsü). "
                      "Kurulumu yerel bir klasörden çalıştırın."
                : "Yönetici olarak başlatılan kopyanın sonucu alınamadı: " + neden;
    }
    mesaj(m, stilHata);
    return 1;
}

bool Kurulum::istenenHedeflerBulundu(const std::vector<std::string>& hedefler) {
    // Compared as cleaned strings only: a folder the first process names is never
    // opened here (a \\\\host path would send the administrator's credentials out).
    std::string eksikler;
    for (const std::string& istenen : istenenHedefler) {
        const std::string temiz = yolTemizle(istenen);
        bool bulundu = false;
        for (const std::string& h : hedefler) bulundu = bulundu || adlarAyniMi(temiz, yolTemizle(h));
        if (bulundu) continue;
        const std::string gorunum = tirnakla(istenen);  // control characters escaped
        logYaz("YÜKSELTİLMİŞ KOPYA BULAMADI: %s", gorunum);
        eksikler += "\n" + gorunum;
    }
    if (eksikler.empty()) return true;
    mesaj("Yönetici olarak çalışan kopya şu Startup klasörlerini bulamadı:" + eksikler +
              "\n\nKurulumu, ayarlarında bu klasörler olan yönetici olarak çalıştırın ya da dağıtım aracıyla kurun "
              "(bağlı ağ sürücüleri yöneticiye görünmez).",
          stilHata);
    return false;
}

}  // namespace vornik
