' Drives the Dictionary class as a script host does: created by ProgID and
' called by name through IDispatch. Counts its own failures and ends with
' WScript.Quit of that count (cscript's exit code shows no script error).
'   cscript //nologo lookup.vbs DICTIONARY
Option Explicit
Dim failures, d, path, v, t
failures = 0
path = WScript.Arguments.Item(0)

Sub Check(ok, what)
  If Not ok Then
    failures = failures + 1
    WScript.Echo "FAIL: " & what & " (error " & Hex(Err.Number) & ")"
  End If
  Err.Clear
End Sub

On Error Resume Next
Set d = CreateObject("Lexora.Dictionary")
If Err.Number <> 0 Then
  WScript.Echo "FAIL: CreateObject (error " & Hex(Err.Number) & ")"
  WScript.Quit 100
End If

d.Open path
Check Err.Number = 0, "Open"
d.Lookup "hello", 0
Check Err.Number = 0, "Lookup hello"
d.Lookup "running", 1
Check Err.Number = 0, "Lookup running"
' A word that is not found is no error either: S_FALSE is a success.
d.Lookup "qqqq", 1
Check Err.Number = 0, "Lookup of a missing word"

' The language properties store nothing; the getter gives 0.
d.SrcLanguageId = 2052
Check Err.Number = 0, "put SrcLanguageId"
v = d.SrcLanguageId
Check Err.Number = 0 And v = 0, "get SrcLanguageId"
d.DestLanguageId = 1033
Check Err.Number = 0, "put DestLanguageId"
v = d.DestLanguageId
Check Err.Number = 0 And v = 0, "get DestLanguageId"

' A script variable is a VARIANT: passed by reference it cannot stand for
' a typed BSTR* parameter (error 13, type mismatch); passed by value it is
' accepted, but the text never comes back. The texts are out of a
' script's reach.
d.GetTitle t
Check Err.Number = 13, "GetTitle t should be a type mismatch"
Check IsEmpty(t), "t stays empty"
d.GetTitle (t)
Check Err.Number = 0, "GetTitle (t) is accepted"
Check IsEmpty(t), "t stays empty after GetTitle (t)"

d.Close
Check Err.Number = 0, "Close"

' The versioned ProgID creates the same class.
Set d = CreateObject("Lexora.Dictionary.1")
Check Err.Number = 0, "CreateObject by the versioned ProgID"
d.Open path
Check Err.Number = 0, "Open through the versioned ProgID"
d.Close
Check Err.Number = 0, "Close through the versioned ProgID"

WScript.Quit failures
