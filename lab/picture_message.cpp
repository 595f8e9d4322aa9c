// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/picture_message.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <array>

namespace sotrilka {
namespace lab {

namespace {

// Turns the picture reader's English error text into advice in the lab's language. A fixed table
// pairs regular expressions with translatable sentences; the lookup takes the first pattern that
// matches, puts the file's name into the sentence if it has a place for one, and appends the
// reader's text. The sentences are only marked for translation in the table and translated at each
// call, so they follow the language then installed.
struct TKnownMessage {
    const char* Pattern;  // of the reader's text (the file's name may come first); the first
                          // group is the file, if the text names it
    const char* Text;     // %1: the file
};

// First match wins: the more particular patterns before the general ones.
constexpr std::array<TKnownMessage, 9> KnownMessages{{
    {"^Cannot open file (.*): (it is not a regular file|Is a directory)",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "%1 is not a picture file (a folder or a device). Choose a BMP or PNG "
                       "picture.")},
    {"^Cannot open file (.*?)(: .*)?$",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The file %1 cannot be opened. Check that it exists and that you may "
                       "read it.")},
    {"^Cannot read file (.*?)(: .*)?$",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The file %1 cannot be read to its end. Copy it again or choose another "
                       "one.")},
    {"transparency|alpha channel",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The picture has transparency, by which its colours could change. Save "
                       "it again in a paint program without transparency (as a 24-bit BMP or "
                       "a PNG without alpha).")},
    {"colour space|gamma|colour channels|Cannot load the picture",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The picture's colours cannot be read exactly. Save it again in a paint "
                       "program as a 24-bit BMP.")},
    {"(^|: )Picture is too large",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The picture is too large for the lab (at most 16384 x 16384 pixels). "
                       "Make it smaller in a paint program.")},
    {"(^|: )(Bitmap|PNG) image is not supported",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The picture is saved in a way the lab does not read. Save it again in "
                       "a paint program as a 24-bit BMP or an ordinary PNG.")},
    {"(^|: )(Bitmap|PNG) image",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "The file is not a whole BMP or PNG picture (it is damaged, cut short "
                       "or another kind of file). Save the picture again as BMP or PNG.")},
    {"(^|: )Not enough memory",
     QT_TRANSLATE_NOOP("sotrilka::lab::PictureMessage",
                       "There is not enough memory for this picture. Close other programs or "
                       "choose a smaller picture.")},
}};

}  // namespace

QString PictureMessage(const QString& readerMessage) {
    // The order decides: "a.png: PNG image is not supported" fits both the seventh and the eighth
    // pattern and must stop at the seventh, or the user would be told that the file is damaged.
    for (const TKnownMessage& known : KnownMessages) {
        const QRegularExpression pattern(QString::fromLatin1(known.Pattern));
        // match() searches the whole text, so a pattern that must stand at the start, or after a
        // file name and ": ", says so itself.
        const QRegularExpressionMatch match = pattern.match(readerMessage);
        if (!match.hasMatch()) continue;
        // The context must be the same string as in the table's QT_TRANSLATE_NOOP, or the lookup
        // finds nothing and the English text is shown.
        QString text = QCoreApplication::translate("sotrilka::lab::PictureMessage", known.Text);
        // Group 1 is the file only in the patterns whose sentence has %1; elsewhere it may be a
        // mere ": ". From "Cannot open file a.bmp: Permission denied" it is "a.bmp".
        if (text.contains("%1")) text = text.arg(match.captured(1));
        return text + " (" + readerMessage + ")";
    }
    // A message no pattern knows is still shown, in the reader's words.
    return readerMessage + '.';
}

}  // namespace lab
}  // namespace sotrilka
