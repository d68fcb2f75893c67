<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BatchReport</name>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 file</numerusform>
            <numerusform>%1 files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 already had their proposed names.</source>
        <translation>
            <numerusform>Renamed %1; %2 already had its proposed name.</numerusform>
            <numerusform>Renamed %1; %2 already had their proposed names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 not renamed; %3 already had their proposed names.</source>
        <translation>
            <numerusform>Renamed %1; %2 not renamed; %3 already had its proposed name.</numerusform>
            <numerusform>Renamed %1; %2 not renamed; %3 already had their proposed names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %2 not renamed and left in the list (%3); %4 already had their proposed names.</source>
        <translation>
            <numerusform>Renamed %1; %2 not renamed and left in the list (%3); %4 already had its proposed name.</numerusform>
            <numerusform>Renamed %1; %2 not renamed and left in the list (%3); %4 already had their proposed names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename: moved %1 back; %2 could not be moved back and stay as they are: %3.</source>
        <translation>
            <numerusform>Undo Rename: moved %1 back; %2 could not be moved back and stays as it is: %3.</numerusform>
            <numerusform>Undo Rename: moved %1 back; %2 could not be moved back and stay as they are: %3.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HeadlessRun</name>
    <message numerus="yes">
        <source>The regular expression gave up on %Ln name(s) (it backtracks too much); nothing was replaced in them.</source>
        <translation>
            <numerusform>The regular expression gave up on %Ln name (it backtracks too much); nothing was replaced in it.</numerusform>
            <numerusform>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The tags of %Ln file(s) could not be read; they are named from their file names.</source>
        <translation>
            <numerusform>The tags of %Ln file could not be read; it is named from its file name.</numerusform>
            <numerusform>The tags of %Ln files could not be read; they are named from their file names.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JobReports</name>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 file</numerusform>
            <numerusform>%1 files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 folder(s)</source>
        <translation>
            <numerusform>%1 folder</numerusform>
            <numerusform>%1 folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Reading tags: %1 of %Ln files (Ctrl+C cancels)</source>
        <translation>
            <numerusform>Reading tags: %1 of %Ln file (Ctrl+C cancels)</numerusform>
            <numerusform>Reading tags: %1 of %Ln files (Ctrl+C cancels)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Making proposals: %1 of %Ln files (Ctrl+C cancels)</source>
        <translation>
            <numerusform>Making proposals: %1 of %Ln file (Ctrl+C cancels)</numerusform>
            <numerusform>Making proposals: %1 of %Ln files (Ctrl+C cancels)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The tags of %Ln file(s) could not be read (the tag reader crashed on them or took too long); they are named from their file names.</source>
        <translation>
            <numerusform>The tags of %Ln file could not be read (the tag reader crashed on it or took too long); it is named from its file name.</numerusform>
            <numerusform>The tags of %Ln files could not be read (the tag reader crashed on them or took too long); they are named from their file names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</source>
        <translation>
            <numerusform>The regular expression gave up on %Ln name (it backtracks too much); nothing was replaced in it.</numerusform>
            <numerusform>The regular expression gave up on %Ln names (it backtracks too much); nothing was replaced in them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folder(s) could not be read.</source>
        <translation>
            <numerusform>%Ln folder could not be read.</numerusform>
            <numerusform>%Ln folders could not be read.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message numerus="yes">
        <source>It is kept as %1, and a new journal holds the %n batch(es) of it that checked.</source>
        <translation>
            <numerusform>It is kept as %1, and a new journal holds the %n batch of it that checked.</numerusform>
            <numerusform>It is kept as %1, and a new journal holds the %n batches of it that checked.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batch(es) of it that checked.</source>
        <translation>
            <numerusform>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batch of it that checked.</numerusform>
            <numerusform>The journal was damaged (%1): it is kept as %2, and a new journal holds the %n batches of it that checked.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of a swap could not be given back their names and wait under a temporary name; Undo Rename puts them back.</source>
        <translation>
            <numerusform>%n file of a swap could not be given back its name and waits under a temporary name; Undo Rename puts it back.</numerusform>
            <numerusform>%n files of a swap could not be given back their names and wait under a temporary name; Undo Rename puts them back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo Rename again to move back the %n file(s) that could not be reached now.</source>
        <translation>
            <numerusform>Undo Rename again to move back the %n file that could not be reached now.</numerusform>
            <numerusform>Undo Rename again to move back the %n files that could not be reached now.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RowState</name>
    <message numerus="yes">
        <source>%1 file(s)</source>
        <translation>
            <numerusform>%1 file</numerusform>
            <numerusform>%1 files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 with problem(s)</source>
        <translation>
            <numerusform>%1 with a problem</numerusform>
            <numerusform>%1 with problems</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message numerus="yes">
        <source>%1 file(s) selected. %2</source>
        <translation>
            <numerusform>%1 file selected. %2</numerusform>
            <numerusform>%1 files selected. %2</numerusform>
        </translation>
    </message>
</context>
</TS>
