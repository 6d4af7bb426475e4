// Drives the Dictionary class as a script host does: created by ProgID and
// called by name through IDispatch. Counts its own failures and ends with
// WScript.Quit of that count (cscript's exit code shows no script error).
//   cscript //nologo lookup.js DICTIONARY
var failures = 0;
var path = WScript.Arguments.Item(0);

function check(ok, what) {
  if (!ok) {
    failures++;
    WScript.Echo("FAIL: " + what);
  }
}

function succeeds(what, body) {
  try {
    body();
  } catch (e) {
    check(false, what + ": " + e.message + " (" + (e.number >>> 0).toString(16) + ")");
  }
}

var d;
try {
  d = new ActiveXObject("Lexora.Dictionary");
} catch (e) {
  WScript.Echo("FAIL: new ActiveXObject: " + e.message);
  WScript.Quit(100);
}

succeeds("Open", function () { d.Open(path); });
succeeds("Lookup hello", function () { d.Lookup("hello", 0); });
succeeds("Lookup running", function () { d.Lookup("running", 1); });
// A word that is not found is no error either: S_FALSE is a success.
succeeds("Lookup of a missing word", function () { d.Lookup("qqqq", 1); });

succeeds("put SrcLanguageId", function () { d.SrcLanguageId = 2052; });
succeeds("get SrcLanguageId", function () { check(d.SrcLanguageId === 0, "SrcLanguageId is 0"); });
succeeds("put DestLanguageId", function () { d.DestLanguageId = 1033; });
succeeds("get DestLanguageId", function () { check(d.DestLanguageId === 0, "DestLanguageId is 0"); });

// JScript passes arguments by value: the call is accepted, but a typed
// BSTR* parameter never writes back into a script variable, so the texts
// are out of a script's reach.
var t;
succeeds("GetTitle(t)", function () { d.GetTitle(t); });
check(t === undefined, "t stays undefined");
var s = "x";
succeeds("GetTitle(s)", function () { d.GetTitle(s); });
check(s === "x", "s stays unchanged");
// Without its argument the call is refused (DISP_E_BADPARAMCOUNT).
var refused = false;
try {
  d.GetTitle();
} catch (e) {
  refused = (e.number >>> 0) === 0x8002000E;
}
check(refused, "GetTitle() without its argument is refused");

succeeds("Close", function () { d.Close(); });

succeeds("versioned ProgID", function () {
  var d1 = new ActiveXObject("Lexora.Dictionary.1");
  d1.Open(path);
  d1.Close();
});

WScript.Quit(failures);
