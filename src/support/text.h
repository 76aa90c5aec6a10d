// src/support/text.h
/// Growing texts: a _TEXT_ record owns a character buffer (from Malloc) that grows as text is
/// appended. Annotations of symbols are such records.
#pragma once

/// A growing text with the placement of an annotation.
struct _TEXT_ {
  char* t;  ///< the character buffer, or null
  int l;    ///< length of the text, without the terminator
  int m;    ///< capacity of the buffer as recorded
  int p;    ///< annotation placement code (0 default, 1 above, 2 below, 3 left, 4 next, 5 right)
  float x;  ///< horizontal offset of the annotation
  float y;  ///< vertical position of the annotation
};

/// Makes *tpp an empty text, creating the record (when *tpp is null) and its buffer as needed.
/// Returns 1, or 0 when memory is short.
int TextInit(_TEXT_** tpp);
/// Appends st to the text; returns the new length, or 0 on failure (the record is unchanged).
int TextAppend(_TEXT_* tp, const char* st);
/// The text, printable: "[nil]" for a null record, "[null]" for a record without buffer.
const char* TextStr(const _TEXT_* tp);
