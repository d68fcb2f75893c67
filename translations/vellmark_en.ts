<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The English forms of the texts that hold a count; every other text is shown as written. -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Tvellmarkmainform</name>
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
        <source>%1 file(s) selected. %2</source>
        <translation>
            <numerusform>%1 file selected. %2</numerusform>
            <numerusform>%1 files selected. %2</numerusform>
        </translation>
    </message>
</context>
</TS>
