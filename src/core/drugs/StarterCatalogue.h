// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugCsv.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The drug list the packages ship so that a new installation can prescribe at once: 25,070
// products sold in Egypt (June 2026), in the public domain by its publisher's CC0 dedication. It
// is the publisher's CSV as it stands, compressed in Qt's qCompress form (a 4-byte big-endian
// length, then a zlib stream), with the columns commercial_name_en, commercial_name_ar,
// scientific_name, manufacturer, drug_class, route and price_egp.
namespace StarterCatalogue {

inline const QString FileName = QStringLiteral("egyptian-drugs.csv.qz");

// The list beside the program, or nothing: the portable folder keeps it in share/quorvel, the
// .deb in /usr/share/quorvel.
QString Locate(const QString &executableFolder);

// Reads, uncompresses and parses the list; a failure names the file and says why.
IoStatus Read(const QString &path, Kolvo::CsvTable &table);

// The catalogue holds 20,000 drugs, fewer than the list: the products a general clinic
// prescribes come first. Tier 0: medicines; 1: products the list gives no class; 2: skin, hair,
// mouth and intimate care, massage and sun-block products, weight-loss and sexual tonics, and
// cancer medicines, which a specialist prescribes.
int Tier(QStringView drugClass, QStringView route);
// Every tier's names as the user is told them, in order.
QStringList TierCaptions();

// The table with its heading row first, then its rows by tier, each tier in the list's order.
Kolvo::CsvTable InPrescribingOrder(const Kolvo::CsvTable &table);

// The columns of the catalogue's fields, found by the list's headings: trade name, generic name,
// company, price and pharmacology (from the drug class). No column where a heading is missing.
CsvMapping Mapping(const Kolvo::CsvTable &table);

} // namespace StarterCatalogue
