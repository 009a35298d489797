// SPDX-License-Identifier: GPL-3.0-or-later
// One tuning as a typed value: its name, description, texture and strings, decoded from a
// stored tuning record and validated once (TuningRecord's rules), and encoded back to the
// record's exact keys and text layout.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One string of a tuning, lowest string first.
struct TuningString {
    QChar letter;       // 'A'..'G'
    bool sharp = false;
    int octave = 0;     // 0..6
    int picture = 0;    // the stored picture digit 0..9; the string shows "string_%02d.png" of digit + 1

    // 1..12 for C..B, the sharp included (the classifier's note numbers).
    int noteNumber() const;
    // 0..11 for C..B: the note editor's wheel row.
    int noteIndex() const { return noteNumber() - 1; }
    // The tuner screen's tag: octave * 100 + note number.
    int tag() const { return octave * 100 + noteNumber(); }
    // "E2", "C#3".
    QString name() const;

    // The string of note index 0..11 at an octave 0..6, with the picture the note editor
    // chooses for it (pictureDigit).
    static TuningString fromIndex(int noteIndex, int octave);
    // The picture digit of a note index at an octave: darker, thicker strings for lower notes.
    static int pictureDigit(int noteIndex, int octave);
    // "C", "C#", ... "B" by note index; empty outside 0..11.
    static QString noteName(int noteIndex);

    friend bool operator==(const TuningString&, const TuningString&) = default;
};

struct Tuning {
    static constexpr int kMinStrings = 4;
    static constexpr int kMaxStrings = 8;

    QString name;       // the record's "name": "Standard", "Drop D", a custom tuning's own name
    QString desc;       // the record's "desc": the notes, "E2 A2 D3 G3 B3 E4 "
    int texture = 1;    // the record's "stringbg": picture "mode-texture-%02d.png"
    QList<TuningString> strings;

    // The trimmed name and description, as the screens show them (at most 64 characters).
    QString title() const;
    QString notesText() const;
    // "mode-texture-01.png".
    QString textureImage() const;

    // Decodes a stored record; nothing when it breaks TuningRecord's rules (*why says how).
    static std::optional<Tuning> fromRecord(const QVariantMap& record, QString* why = nullptr);
    // The stored record: "name", "desc", "stringbg" (as text), "note", "oct", "strings".
    // fromRecord(t.toRecord()) == t for every valid tuning.
    QVariantMap toRecord() const;

    friend bool operator==(const Tuning&, const Tuning&) = default;
};
