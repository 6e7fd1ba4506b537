// The distribution settings, fixed when the executable is built.
#pragma once

#include <string_view>

namespace vornik {

struct Ayarlar {
    std::string_view dagitim;  // the distribution folder's name; used exactly as stored
    std::string_view urun;     // the product name shown to the user; may be empty
    std::string_view eski;     // earlier releases' folder names, separated by "|"
    std::string_view surum;    // the version, for the log's start line
    std::string_view sirket;   // the publisher (CompanyName of the version resource)
    std::string_view msiYukseltmeKodu;  // the MSI package's UpgradeCode, "{...}": the same for every release
};

// The values given to the build.
extern const Ayarlar gomuluAyarlar;

}  // namespace vornik
