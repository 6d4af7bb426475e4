// Drives the Dictionary class as a script host does: created by ProgID and
// called by name through IDispatch. Looks words up, tells found from not
// found by Lookup's value and checks the three texts, read as the values
// of GetTitle(), GetPhonetic() and GetExplain(). Counts its own failures
// and ends with WScript.Quit of that count (cscript's exit code shows no
// script error).
//   cscript //nologo lookup.js FIXTURE [DEFAULT-DICTIONARY]
// FIXTURE is the test dictionary of a few entries; DEFAULT-DICTIONARY, when
// given, is the dmlex.dic next to Lexora.DLL.
var failures = 0;
var args = WScript.Arguments;

function check(ok, what) {
  if (!ok) {
    failures++;
    WScript.Echo("FAIL: " + what);
  }
}

function failed(what, e) {
  check(false, what + ": " + e.message + " (" + (e.number >>> 0).toString(16) + ")");
}

function succeeds(what, body) {
  try {
    body();
  } catch (e) {
    failed(what, e);
  }
}

var d;
try {
  d = new ActiveXObject("Lexora.Dictionary");
} catch (e) {
  WScript.Echo("FAIL: new ActiveXObject: " + e.message);
  WScript.Quit(100);
}

function checkText(word, name, expected) {
  try {
    var got = d[name]();
    check(typeof got === "string" && got === expected,
          word + ": " + name + "() gave \"" + got + "\", not \"" + expected + "\"");
  } catch (e) {
    failed(word + ": " + name + "()", e);
  }
}

function checkTexts(word, title, phonetic, explain) {
  checkText(word, "GetTitle", title);
  checkText(word, "GetPhonetic", phonetic);
  checkText(word, "GetExplain", explain);
}

function checkLookup(word, flag, expected) {
  try {
    var found = d.Lookup(word, flag);
    check(found === expected,
          "Lookup(\"" + word + "\", " + flag + ") gave " + found + ", not " + expected);
  } catch (e) {
    failed("Lookup(\"" + word + "\", " + flag + ")", e);
  }
}

// A new object answers empty texts.
checkTexts("(nothing looked up)", "", "", "");

// The test dictionary.
succeeds("Open", function () { d.Open(args.Item(0)); });
checkLookup("hello", 0, true);
checkTexts("hello", "hello", "he'lou", "n.greeting...;v.hail;");
checkLookup("running", 1, true);
checkTexts("running", "run", "", "v.move fast;");
// A word not found leaves the texts of the last word found.
checkLookup("qqqq", 1, false);
checkTexts("qqqq", "run", "", "v.move fast;");
var answer = "not run";
succeeds("if (d.Lookup(\"zebra\", 1))", function () {
  answer = d.Lookup("zebra", 1) ? "found" : "not found";
});
check(answer === "found", "if (d.Lookup(\"zebra\", 1)) gave " + answer);

// JScript passes arguments by value: a text argument is accepted, and the
// variable keeps its value.
var t;
succeeds("GetTitle(t)", function () { d.GetTitle(t); });
check(t === undefined, "t stays undefined");
var s = "mine";
succeeds("GetTitle(s)", function () { d.GetTitle(s); });
check(s === "mine", "s stays unchanged");

succeeds("put SrcLanguageId", function () { d.SrcLanguageId = 2052; });
succeeds("get SrcLanguageId", function () { check(d.SrcLanguageId === 0, "SrcLanguageId is 0"); });
succeeds("put DestLanguageId", function () { d.DestLanguageId = 1033; });
succeeds("get DestLanguageId", function () { check(d.DestLanguageId === 0, "DestLanguageId is 0"); });

succeeds("Close", function () { d.Close(); });

// The default dictionary.
if (args.length > 1) {
  succeeds("Open the default dictionary", function () { d.Open(args.Item(1)); });
  checkLookup("running", 0, true);
  checkTexts("running", "running", "'rVnIN",
             "v.present participle of run: 1. move fast by using one's feet, with one foot " +
             "off the ground at any given time ...;adj.1. (of fluids) moving or issuing in a " +
             "stream ...;n.1. (American football) a play in which a player attempts to " +
             "carry the ball through...;");
  checkLookup("wolves", 0, true);
  checkTexts("wolves", "wolf", "'wUlf",
             "n.1. any of various predatory carnivorous canine mammals of North America " +
             "and Eurasia that usually hunt in packs 2. Austrian composer (1860-1903) ...;" +
             "v.eat hastily;");
  checkLookup("hello", 1, true);
  checkTexts("hello", "hello", "h@'loU", "int.a greeting, said when you meet someone or answer the phone;" +
             "n.an expression of greeting;");
  // An everyday word before the abbreviation spelled alike; a word in
  // other capitals lands on it. A contraction typed with the typographic
  // apostrophe (U+2019, byte 0x92 in code page 1252) answers too.
  checkLookup("It", 2, true);
  checkTexts("It", "it", "'It", "pron.1. the thing, animal or idea already named, as in " +
             "\"where is the key? it is on the table\" ...;n.the player who must catch the " +
             "others in a children's game;");
  checkLookup("don\u2019t", 1, true);
  checkTexts("don\u2019t", "don\u2019t", "'doUnt",
             "aux.do not, as in \"I don't know\", \"don't touch it\";");
  checkLookup("hello", 1, true);
  checkLookup("qqqq", 1, false);
  checkTexts("qqqq", "hello", "h@'loU", "int.a greeting, said when you meet someone or answer the phone;" +
             "n.an expression of greeting;");
  succeeds("Close the default dictionary", function () { d.Close(); });
}

// The versioned ProgID creates the same class.
succeeds("versioned ProgID", function () {
  d = new ActiveXObject("Lexora.Dictionary.1");
  d.Open(args.Item(0));
});
checkLookup("apple", 1, true);
checkTexts("apple", "apple", "", "n.fruit;");
succeeds("Close through the versioned ProgID", function () { d.Close(); });

WScript.Quit(failures);
