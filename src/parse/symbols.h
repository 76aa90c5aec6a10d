// src/parse/symbols.h
/// The symbol and voice model: every note, chord, rest, bar, clef, key and time signature that
/// the parser reads is a SYMBOL in the list of its voice; the codes those symbols carry; the
/// voice records; and the parser state shared by the readers of music lines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "parse/keys.h"
#include "parse/meter.h"

struct _TEXT_;  // growing annotation text (support/text.h)

// ---------------------------------------------------------------------------------------------
// Units

constexpr int WHOLE = 192;  ///< length units of a whole note (half 96, quarter 48, ... 3)
constexpr int BASE = WHOLE; ///< the same, as named in messages
/// Lengths of notes, rests and the default length are held at this: the maxima, eight whole
/// notes, the longest note value there is. (Longer ones would only make hours of sound.)
constexpr int LONGEST_NOTE = 8 * WHOLE;

// ---------------------------------------------------------------------------------------------
// Fixed capacities of the model

constexpr int MAXHD = 10;      ///< notes per chord
constexpr int MAXDC = 10;      ///< decorations kept on one note
constexpr int MAXDECOS = 30;   ///< decorations that may be pending before one note
constexpr int MAXGR = 30;      ///< grace notes before one note
constexpr int NWLINE = 15;     ///< lyrics lines under one music line
constexpr int ACHLEN = 40;     ///< characters kept of a symbol's chord-symbol or meter text
constexpr int VTXTLEN = 39;    ///< characters kept of an ending label
constexpr int PENDING_ACHLEN = 200;  ///< characters of a chord symbol read before its note
constexpr int ANNLEN = 199;    ///< characters of an annotation read before its note
constexpr int ESCLEN = 80;     ///< characters kept of an escape sequence or inline field
constexpr int IDLEN = 32;      ///< characters kept of a voice identifier
constexpr int NAMELEN = 80;    ///< characters kept of a voice name, short name, ending label
constexpr int NSYM_ST = 11;    ///< opening symbols of a staff line per voice
constexpr int MAXV = 100;      ///< most voices -maxv may ask for

// ---------------------------------------------------------------------------------------------
// Symbol type codes (SYMBOL.type), and the scanner's results that are never stored

constexpr int INVISIBLE = 1;  ///< takes time and space, draws nothing
constexpr int NOTE = 2;       ///< note or chord
constexpr int REST = 3;       ///< rest (invisible when invis is 1)
constexpr int BAR = 4;        ///< bar line, possibly with an ending
constexpr int CLEF = 5;       ///< clef change
constexpr int TIMESIG = 6;    ///< meter change
constexpr int KEYSIG = 7;     ///< key signature change
constexpr int ACHORD = 8;     ///< scanner: a chord symbol read on its own
constexpr int KEYSGN = 9;     ///< name only
constexpr int ANNOT = 10;     ///< scanner: an annotation read on its own

constexpr int WHITESPACE = 101;    ///< scanner: blanks or tabs
constexpr int INLINE_FIELD = 103;  ///< scanner: escape sequence or inline field, text in escseq
constexpr int CONTINUATION = 104;  ///< scanner: backslash at the end of the line
constexpr int LINE_BREAK = 105;    ///< scanner: two backslashes
constexpr int CONT_IGNORED = 106;  ///< scanner: end-of-line backslash while breakall is set

// Bar types (u of a BAR)
constexpr int BAR_SINGLE = 1;      ///< |
constexpr int BAR_DOUBLE = 2;      ///< ||
constexpr int BAR_LREP = 3;        ///< |:
constexpr int BAR_RREP = 4;        ///< :|
constexpr int BAR_DREP = 5;        ///< ::
constexpr int BAR_THICK_THIN = 6;  ///< [|
constexpr int BAR_THIN_THICK = 7;  ///< |]
constexpr int BAR_INVIS = 8;       ///< not drawn

/// Ending code (v of a BAR): 0 none, 1 to 8 the ending number, ENDING_TEXT the label in vtxt.
constexpr int ENDING_TEXT = 9;

// Accidental codes (accs, GRACE.a, key records)
constexpr int A_SH = 1;   ///< sharp ^
constexpr int A_NT = 2;   ///< natural =
constexpr int A_FT = 3;   ///< flat _
constexpr int A_DSH = 4;  ///< double sharp ^^
constexpr int A_DFT = 5;  ///< double flat __

// Head codes (head)
constexpr int HEAD_FILLED = 1;
constexpr int HEAD_OPEN = 2;   ///< half note
constexpr int HEAD_WHOLE = 3;

// Decoration codes (DECO.t); their names are in annname
constexpr int D_GRACE = 1;    ///< ~
constexpr int D_STACC = 2;    ///< .
constexpr int D_SLIDE = 3;    ///< J
constexpr int D_EMBAR = 4;    ///< M
constexpr int D_HOLD = 5;     ///< H, fermata
constexpr int D_UPBOW = 6;    ///< u
constexpr int D_DOWNBOW = 7;  ///< v
constexpr int D_ROLL = 8;     ///< R
constexpr int D_TRILL = 9;    ///< T
constexpr int D_HAT = 10;     ///< K
constexpr int D_ATT = 11;     ///< k

// Clef codes (kdata.clef, SYMBOL.clef, u of a CLEF)
constexpr int TREBLE = 10;
constexpr int TREBLE_M8 = 11;  ///< TREBLE-8
constexpr int TREBLE_P8 = 12;  ///< TREBLE+8
constexpr int TENOR = 13;
constexpr int ALTO = 20;
constexpr int ALTO_M8 = 21;
constexpr int ALTO_P8 = 22;
constexpr int BASS = 30;
constexpr int BASS_M8 = 31;
constexpr int BASS_P8 = 32;
constexpr int NOCLEF = 90;
constexpr int NOCLEF_M8 = 91;
constexpr int NOCLEF_P8 = 92;

// Annotation placement codes (_TEXT_.p)
constexpr int ANN_DEFAULT = 0;
constexpr int ANN_ABOVE = 1;  ///< above the staff
constexpr int ANN_BELOW = 2;  ///< below the staff
constexpr int ANN_LEFT = 3;   ///< left of the note
constexpr int ANN_NEXT = 4;   ///< next to the note
constexpr int ANN_RIGHT = 5;  ///< right of the note

// ---------------------------------------------------------------------------------------------
// Records

/// Grace notes that precede a note.
struct GRACE {
  int n = 0;                  ///< number of grace notes (at most MAXGR)
  std::array<int, MAXGR> p{}; ///< pitches
  std::array<int, MAXGR> a{}; ///< accidental codes
};

/// Decorations of a note.
struct DECO {
  int n = 0;                  ///< number of decorations (at most MAXDC)
  float top = 0;              ///< height reached by the decorations (drawing)
  std::array<int, MAXDC> t{}; ///< decoration codes D_GRACE ... D_ATT
};

/// The plain fields of a symbol (see SYMBOL): kept apart from its texts so that clearing a
/// symbol is one block copy.
struct SYMBOL_FIELDS {
  int type = 0;                     ///< symbol type code
  std::array<int, MAXHD> pits{};    ///< pitch of each chord note; a rest has pits[0] = 0
  std::array<int, MAXHD> lens{};    ///< length of each note
  std::array<int, MAXHD> accs{};    ///< accidental of each note
  std::array<int, MAXHD> sl1{};     ///< number of the chord-internal slur starting at the note
  std::array<int, MAXHD> sl2{};     ///< number of the chord-internal slur ending at the note
  std::array<int, MAXHD> ti1{};     ///< 1 when a tie starts at the note
  std::array<int, MAXHD> ti2{};     ///< 1 when a tie from the previous chord ends at it
  std::array<float, MAXHD> shhd{};  ///< horizontal displacement of each head (layout)
  std::array<float, MAXHD> shac{};  ///< distance from each head to its accidental (layout)
  int npitch = 0;      ///< notes in the symbol (1 for a single note and for a rest)
  int adj_pit = 0;     ///< the voice key's pitch adjustment when the note was read
  int len = 0;         ///< duration (first note's length, changed by broken rhythm)
  int rep = 0;         ///< bar: repeat dots pairs
  int fullmes = 0;     ///< 1 when the note or rest lasts one whole measure
  int word_st = 0;     ///< 1 when the note opens a beam group
  int word_end = 0;    ///< 1 when the note closes a beam group
  int slur_st = 0;     ///< slurs (and single-note ties) starting here
  int slur_end = 0;    ///< slurs (and single-note ties) ending here
  int tie_st = 0;      ///< of slur_st, the ties written after the note ("-")
  int tie_end = 0;     ///< of slur_end, the ties from the note before
  int yadd = 0;        ///< extra vertical offset of every head
  float x = 0;         ///< horizontal position (layout)
  float y = 0;         ///< vertical position of the first head (layout)
  int ymn = 0, ymx = 0, yav = 0;  ///< lowest, highest, mean note height (layout)
  float ylo = 0, yhi = 0;         ///< lowest and highest head position; 12 after clearing
  float xmn = 0, xmx = 0;         ///< smallest and largest head displacement (layout)
  int stem = 0;        ///< stem direction: 1 up, -1 down, 0 none (layout)
  int flags = 0;       ///< flags or beams of the note value
  int dots = 0;        ///< dots of the note value
  int head = 0;        ///< head code
  int eoln = 0;        ///< 1 on the last symbol of an input line that may end a staff line
  GRACE gr;            ///< grace notes before the note
  DECO dc;             ///< decorations
  float xs = 0, ys = 0;  ///< stem end (layout, beams)
  int q = 0, t = 0, u = 0, v = 0, w = 0;  ///< general fields, by type (see below)
  KEYSTR* ksig = nullptr;  ///< key record owned by the symbol
  int clef = 0;        ///< clef symbol: its clef code
  int acc1 = 0, acc2 = 0;  ///< key signature: number of accidentals, and 100
  int invis = 0;       ///< rest: 1 when invisible
  float wl = 0, wr = 0;  ///< space left and right of the position (widths)
  float pl = 0, pr = 0, xl = 0, xr = 0;  ///< further widths kept by the width pass
  int p_plet = 0, q_plet = 0, r_plet = 0;  ///< tuplet starting here: p in the time of q, r notes
  float achy = 0;      ///< vertical position of the chord symbol (drawing)
  int achp = 0;        ///< chord-symbol placement (drawing)
  _TEXT_* ann = nullptr;  ///< annotation owned by the symbol, or none
  std::array<const char*, NWLINE> wordp{};  ///< per lyrics line: the syllable (word pool)
  int p = 0;           ///< index of the symbol's entry in the position list; -1 after clearing
  float time = 0;      ///< start time (layout)
};

/// One symbol of a voice: note, chord, rest, bar, clef, key or time signature.
struct SYMBOL : SYMBOL_FIELDS {
  std::string vtxt;    ///< bar: ending label (at most VTXTLEN characters)
  std::string ach;     ///< chord symbol (note), blank + text (bar), meter text (at most ACHLEN)
};
// General fields by type: BAR u bar type, v ending code, t bar number; CLEF u clef code, v 1;
// TIMESIG u meter1, v meter2, w mflag, ach top text; KEYSIG u 1, v -1, w -1, t 6, q sf,
// acc1 accidentals, acc2 100, ksig the new key; INVISIBLE u width in points.

/// One voice of the tune.
struct VCESPEC {
  std::string id;      ///< identifier: first word of the voice field (at most IDLEN)
  std::string name;    ///< long name before the first staff (at most NAMELEN)
  std::string sname;   ///< short name before later staves (at most NAMELEN)
  METERSTR meter;      ///< current meter and default length
  METERSTR meter0;     ///< meter at the start of the current block
  METERSTR meter1;     ///< meter at the end of the parsed block
  KEYSTR* key = nullptr;   ///< current key, clef and pitch adjustment
  KEYSTR* key0 = nullptr;  ///< key at the start of the current block
  KEYSTR* key1 = nullptr;  ///< key at the end of the parsed block
  /// The key signature the voice's staff showed last in the tune, at the end of its last staff
  /// line; none before its first (layout)
  std::optional<kdata> key_shown;
  int stems = 0;       ///< forced stem direction: 1 up, -1 down, 0 free
  int staves = 0;      ///< staves from this voice down joined by system bar lines
  int brace = 0;       ///< staves joined by a brace
  int bracket = 0;     ///< staves joined by a bracket
  int do_ach = 1;      ///< 1 when chord symbols and annotations are drawn
  float sep = 0;       ///< spacing: above 1000 means exactly sep - 2000 points, else added
  int nsym = 0;        ///< fill level of the voice's symbol list
  int draw = 0;        ///< 1 when drawn in the current block (layout)
  int select = 1;      ///< 1 when selected for output
  int insert_btype = 0, insert_num = 0, insert_bnum = 0;  ///< bar carried to the next line
  float insert_space = 0;  ///< space for that bar
  int end_slur = 0;    ///< 1 while a tie after a single note waits for the next note
  int rem_slur = 0;    ///< end_slur saved at the start of a first ending
  std::string insert_text;  ///< bar label carried to the next line (at most NAMELEN)
  std::string insert_vtxt;  ///< text of an ending carried to the next line (at most VTXTLEN)
  int line_next = 0;   ///< index of the first symbol after the staff line being drawn (layout)
};

// ---------------------------------------------------------------------------------------------
// Global tables, allocated once by alloc_structs (sizes maxSyms and maxVc, main/run_state.h)

extern std::vector<VCESPEC> voice;              ///< the voices of the current tune
extern std::vector<std::vector<SYMBOL>> symv;   ///< symv[v][k]: symbol k of voice v
extern std::vector<SYMBOL> sym;                 ///< merged list of one staff line (layout)
extern int nsym;                                ///< fill level of sym
extern std::vector<std::vector<SYMBOL>> sym_st; ///< opening symbols of a staff line, per voice
extern std::vector<int> nsym_st;                ///< how many of them are in use
extern int nvoice;   ///< voices defined so far in the tune
extern int ivc;      ///< current voice: the one that receives symbols

// Staff-system state shared with the layout
extern int mvoice;     ///< voices drawn in this block
extern int ivc0;       ///< first drawn voice, -1 when none
extern int mline;      ///< staff line within the tune, for messages
extern int barinit;    ///< bar number carried from block to block
extern int do_indent;  ///< the next staff line is indented and labelled with full names
extern int do_meter;   ///< the meter is shown on the next staff line

// ---------------------------------------------------------------------------------------------
// Parser state shared by the readers of music, inline fields and lyrics. Reset at every tune
// start by init_parse_params (input/fields.h), which calls reset_parse_state(), and after every
// block of music by init_block_params, which calls carry_parse_state().

extern const char* p;    ///< scan position in the line being read (ends with a zero)
extern const char* p0;   ///< start of the line being read: syntax reports count from here
extern int nsym0;        ///< fill level of the current voice before the current line
extern int word;         ///< 1 while a beam group is open
extern int last_note;    ///< index of the current voice's last NOTE or REST, -1 for none
extern int last_real_note;  ///< index of its last NOTE, -1 for none
extern int carryover;    ///< length added to the next note after broken rhythm
extern int pplet, qplet, rplet;     ///< pending tuplet, 0 when none
extern std::array<int, MAXHD> tinext;  ///< pitches of the previous chord that carry a tie
extern int ntinext;                    ///< how many
extern int decos;                      ///< decorations read for the coming note
extern std::array<int, MAXDECOS> dtype;  ///< their codes
extern std::string ach;   ///< chord symbol waiting for the next note or bar (at most 200)
extern _TEXT_* ann;       ///< annotation waiting for the next note or bar (text may be empty)
extern int unexpsym;      ///< input line of the last "Unexpected symbol" report
extern KEYSTR* lastks;    ///< key record of the voice being read; octave marks count into it
extern std::string escseq;  ///< text of the last escape sequence or inline field (at most 80)

/// Resets the state above (and the per-voice copies the scanner keeps) to its start values:
/// no beam group, no last note, no carry-over, no tuplet, no ties, nothing pending.
void reset_parse_state();
/// The same after a block of music, within a tune, except for what waits for the next note:
/// the chord symbol and annotation, and per voice the tuplet, the broken-rhythm carry-over and
/// the ties of its last chord, which go on to the voice's first note of the next block.
void carry_parse_state();

// ---------------------------------------------------------------------------------------------
// Operations

/// Appends a fresh symbol of the given type to the current voice and returns its index; it owns
/// a new zero-filled key record. A full list stops the program.
int add_sym(int type);
/// Frees what s owns (key record, annotation) and clears every field; ylo = yhi = 12, p = -1.
/// label names the caller for tracing.
void zeroSym(SYMBOL* s, const char* label);
/// Name of a symbol type code: "UNKNOWN" outside 0..16, "[0]", "INVISIBLE" ... "ANNOT", "[11]"...
const char* SymName(int n);
/// Name of a clef code ("TREBLE", "BASS-8", ...), or "" for a code not in the clef table.
const char* SymClef(int n);
/// 1 when c can start a note: a letter of "CDEFGABcdefgab" or an accidental "^", "=", "_".
int isnote(int c);
/// Reports a syntax error at position q of the line starting at p0: message with line number
/// and column, an excerpt of the line and a caret under the place. Parsing goes on.
void syntax(const char* msg, const char* q);
