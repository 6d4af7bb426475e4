' Drives the Dictionary class as a script host does: created by ProgID and
' called by name through IDispatch. Looks words up, tells found from not
' found by Lookup's value and checks the three texts, each read both ways
' a script can: as the value of a call (t = d.GetTitle()) and into a
' variable passed by reference (d.GetTitle t). Counts its own failures and
' ends with WScript.Quit of that count (cscript's exit code shows no
' script error).
'   cscript //nologo lookup.vbs FIXTURE [DEFAULT-DICTIONARY]
' FIXTURE is the test dictionary of a few entries; DEFAULT-DICTIONARY, when
' given, is the dmlex.dic next to Lexora.DLL.
Option Explicit
Dim failures, d, v, t
failures = 0

Sub Check(ok, what)
  If Not ok Then
    failures = failures + 1
    WScript.Echo "FAIL: " & what & " (error " & Hex(Err.Number) & ")"
  End If
  Err.Clear
End Sub

' A call that raised an error leaves the variable as it was set before the
' call, so every value is set first and checked with Err after.
Sub CheckText(word, how, got, expected)
  Check Err.Number = 0 And VarType(got) = vbString And got = expected, _
    word & ": " & how & " gave """ & got & """, not """ & expected & """"
End Sub

Sub CheckTexts(word, title, phonetic, explain)
  Dim v, t
  v = Null: v = d.GetTitle(): CheckText word, "GetTitle()", v, title
  v = Null: v = d.GetTitle: CheckText word, "GetTitle", v, title
  t = "stale": d.GetTitle t: CheckText word, "GetTitle t", t, title
  v = Null: v = d.GetPhonetic(): CheckText word, "GetPhonetic()", v, phonetic
  t = 12: d.GetPhonetic t: CheckText word, "GetPhonetic t", t, phonetic
  v = Null: v = d.GetExplain(): CheckText word, "GetExplain()", v, explain
  t = Empty: d.GetExplain t: CheckText word, "GetExplain t", t, explain
End Sub

Sub CheckLookup(word, flag, expected)
  Dim found
  found = Null
  found = d.Lookup(word, flag)
  Check Err.Number = 0 And VarType(found) = vbBoolean And found = expected, _
    "Lookup """ & word & """, " & flag & " gave " & found & ", not " & expected
End Sub

On Error Resume Next
Set d = CreateObject("Lexora.Dictionary")
If Err.Number <> 0 Then
  WScript.Echo "FAIL: CreateObject (error " & Hex(Err.Number) & ")"
  WScript.Quit 100
End If

' A new object answers empty texts.
CheckTexts "(nothing looked up)", "", "", ""

' The test dictionary.
d.Open WScript.Arguments.Item(0)
Check Err.Number = 0, "Open"
CheckLookup "hello", 0, True
CheckTexts "hello", "hello", "he'lou", "n.greeting...;v.hail;"
CheckLookup "running", 1, True
CheckTexts "running", "run", "", "v.move fast;"
' A word not found leaves the texts of the last word found.
CheckLookup "qqqq", 1, False
CheckTexts "qqqq", "run", "", "v.move fast;"
' Lookup called as a statement is no error either way.
d.Lookup "hello", 0
Check Err.Number = 0, "Lookup hello as a statement"
d.Lookup "qqqq", 1
Check Err.Number = 0, "Lookup of a missing word as a statement"
' Found or not as an If condition.
v = "not run"
If d.Lookup("zebra", 1) Then v = "found" Else v = "not found"
Check Err.Number = 0 And v = "found", "If d.Lookup(""zebra"", 1) gave " & v
v = "not run"
If d.Lookup("zebras", 1) Then v = "found" Else v = "not found"
Check Err.Number = 0 And v = "found", "If d.Lookup(""zebras"", 1) gave " & v
v = "not run"
If d.Lookup("zzz", 1) Then v = "found" Else v = "not found"
Check Err.Number = 0 And v = "not found", "If d.Lookup(""zzz"", 1) gave " & v

' A text passed by value (in parentheses) is accepted, and the variable
' keeps its value.
t = "mine"
d.GetTitle (t)
Check Err.Number = 0 And t = "mine", "GetTitle (t) leaves t as it was"

' The language properties store nothing; the getter gives 0.
d.SrcLanguageId = 2052
Check Err.Number = 0, "put SrcLanguageId"
v = d.SrcLanguageId
Check Err.Number = 0 And v = 0, "get SrcLanguageId"
d.DestLanguageId = 1033
Check Err.Number = 0, "put DestLanguageId"
v = d.DestLanguageId
Check Err.Number = 0 And v = 0, "get DestLanguageId"

d.Close
Check Err.Number = 0, "Close"

' The default dictionary.
If WScript.Arguments.Count > 1 Then
  d.Open WScript.Arguments.Item(1)
  Check Err.Number = 0, "Open the default dictionary"
  CheckLookup "running", 0, True
  CheckTexts "running", "running", "'rVnIN", _
    "v.present participle of run: 1. move fast by using one's feet, with one foot " & _
    "off the ground at any given time ...;adj.1. (of fluids) moving or issuing in a " & _
    "stream ...;n.1. (American football) a play in which a player attempts to " & _
    "carry the ball through...;"
  CheckLookup "wolves", 0, True
  CheckTexts "wolves", "wolf", "'wUlf", _
    "n.1. any of various predatory carnivorous canine mammals of North America " & _
    "and Eurasia that usually hunt in packs 2. Austrian composer (1860-1903) ...;" & _
    "v.eat hastily;"
  CheckLookup "hello", 1, True
  CheckTexts "hello", "hello", "h@'loU", "int.a greeting, said when you meet someone or answer the phone;" & _
    "n.an expression of greeting;"
  ' An everyday word before the abbreviation spelled alike; a word in
  ' other capitals lands on it. A contraction typed with the typographic
  ' apostrophe (U+2019, byte 0x92 in code page 1252) answers too: Chr(146)
  ' is that character in the ANSI code page 1252 (Wine's VBScript has no
  ' ChrW).
  CheckLookup "It", 2, True
  CheckTexts "It", "it", "'It", "pron.1. the thing, animal or idea already named, as in " & _
    """where is the key? it is on the table"" ...;n.the player who must catch the " & _
    "others in a children's game;"
  CheckLookup "don" & Chr(146) & "t", 1, True
  CheckTexts "don't", "don" & Chr(146) & "t", "'doUnt", _
    "aux.do not, as in ""I don't know"", ""don't touch it"";"
  CheckLookup "hello", 1, True
  CheckLookup "qqqq", 1, False
  CheckTexts "qqqq", "hello", "h@'loU", "int.a greeting, said when you meet someone or answer the phone;" & _
    "n.an expression of greeting;"
  d.Close
  Check Err.Number = 0, "Close the default dictionary"
End If

' The versioned ProgID creates the same class.
Set d = CreateObject("Lexora.Dictionary.1")
Check Err.Number = 0, "CreateObject by the versioned ProgID"
d.Open WScript.Arguments.Item(0)
Check Err.Number = 0, "Open through the versioned ProgID"
CheckLookup "apple", 1, True
CheckTexts "apple", "apple", "", "n.fruit;"
d.Close
Check Err.Number = 0, "Close through the versioned ProgID"

WScript.Quit failures
