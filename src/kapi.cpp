// Holding the installation while Alphacam runs: its add-in files are open then.
#include "kurulum.h"

namespace vornik {

bool Kurulum::alphacamAcik() {
    for (const std::string& ad : os_.surecAdlari()) {
        if (kelimeyleAyniMi(ad, "Acam.exe")) return true;
    }
    return false;
}

bool Kurulum::alphacamKapisi() {
    while (alphacamAcik()) {
        if (mesaj(bicimle("Alphacam AÇIK. %s için Alphacam'i kapatıp Yeniden Dene'ye basın.", {islemAdi()}),
                  stilYenidenDene) == cevapYenidenDene) {
            continue;
        }
        mesaj(bicimle("%s iptal edildi.", {islemAdi()}), stilUyari);
        nedenKoy(sessiz ? "Alphacam açık" : "Alphacam açık; kullanıcı İptal'e bastı");
        return false;
    }
    return true;
}

}  // namespace vornik
