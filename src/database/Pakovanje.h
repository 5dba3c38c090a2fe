#pragma once

#include <QString>
#include <QStringList>

// Packing backups into zip archives, done by the program itself.

namespace orsek {

class Napredak;

/// The files a path names: the file itself, or, when its name holds the
/// wildcards * or ?, every file of its folder that matches, in name order.
QStringList FajloviZaPakovanje(const QString& putanjaIliUzorak);

/// `Pakuj`: packs what the path names (one file, or a pattern) into the zip
/// archive. The archive is written under a temporary name beside it and
/// takes its name only when complete, so an archive of that name is replaced
/// only by a finished one; a failure leaves it as it was. The archive is its
/// owner's only. False, with the reason in `greska`, when nothing matches or
/// the packing fails. `napredak`, when given, hears in thousandths of the
/// whole how far the packing has come, with the name of the file being
/// packed, as each file starts and as its bytes are written; its Stop ends
/// the packing as a failure that leaves no archive.
bool Pakuj(const QString& arhiva, const QString& putanjaIliUzorak, QString* greska = nullptr,
           Napredak* napredak = nullptr);
/// The same for the files named, each under its own name.
bool Pakuj(const QString& arhiva, const QStringList& fajlovi, QString* greska = nullptr, Napredak* napredak = nullptr);

/// The finished archive `izvor` (packed from the files `sadrzaj`) once more
/// at `cilj`, byte for byte, with Pakuj's care: written under a temporary
/// name beside it, its owner's only, taking its name only when complete; a
/// failure leaves an archive of that name as it was. `napredak`, when given,
/// hears how far the copy has come as Pakuj's does, with the name of the
/// file of `sadrzaj` at that share, and its Stop ends the copy as a failure.
/// False with the reason in `greska`.
bool KopirajArhivu(const QString& izvor, const QString& cilj, const QStringList& sadrzaj, QString* greska = nullptr,
                   Napredak* napredak = nullptr);

/// `PokreniPakovanje`: writes the files, under their own names, into a new
/// zip archive at `arhiva` (which must not exist), and checks every step of
/// the packer. False with the reason in `greska`.
bool PokreniPakovanje(const QString& arhiva, const QStringList& fajlovi, QString* greska = nullptr);

/// Removes from `folder` what a killed backup left there: unfinished
/// archives and database copies under their temporary names.
void UkloniOstatkePakovanja(const QString& folder);

}  // namespace orsek
