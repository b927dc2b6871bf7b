#pragma once

#include "session/webdesign.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kalvenor {

class Connection;

namespace pedigree {
class Pedigree;
}

namespace website {

// The character sets a site can be written in.
enum class Charset { Utf8, Latin1, Latin2, Windows1250 };

// The encoding list's entry ("WINDWOS-1250" is windows-1250); an empty or
// unknown one is UTF-8.
Charset charsetOf(const QString& entry);
// The name a page declares ("utf-8", "iso-8859-2", ...).
const char* declaredName(Charset charset);
// The text, HTML-escaped (& < > " '), in the character set; a character the
// set cannot hold becomes a numeric character reference, a control character
// that HTML does not allow becomes U+FFFD.
QByteArray escaped(QStringView text, Charset charset);

// Where a site lives in its folder: index.html, and beside it one generation
// folder (its name starts with this) with the pages and pictures and the list
// of every file Kalvenor put there.
inline constexpr char kGenerationPrefix[] = "kalvenor-web-";
inline constexpr char kManifest[] = "kalvenor-subory.txt";
// Held in the folder while a publish runs there.
inline constexpr char kLockFile[] = "kalvenor-web.lock";

// Told how many individuals are published so far of how many; false cancels.
using Progress = std::function<bool(qsizetype done, qsizetype total)>;

// Publishes every individual marked for the web into the folder: a new
// generation folder with a page per individual, its photo and thumbnail,
// then index.html replaced in one step, then the previous generations
// removed file by file as their lists name them. The pedigree gives the
// ancestors and the coefficient line (none: pages without them). A cancel
// (false) or an error (thrown) leaves the folder as it was. Refuses a folder
// whose index.html Kalvenor did not write.
bool publish(Connection& connection, const pedigree::Pedigree* pedigree, const WebDesign& design,
             const QString& folder, const Progress& progress = {});

} // namespace website
} // namespace kalvenor
