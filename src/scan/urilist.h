#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

// The local paths that a text/uri-list names, as native bytes, in the order given. Takes
// "file:///p", "file://localhost/p" and "file:/p", percent-decoded byte for byte, so names that
// are not UTF-8 arrive intact. Comments, other schemes, other hosts and paths that would hold a
// NUL are left out.
QByteArrayList localPathsFromUriList(QByteArrayView uriList);

// A text/uri-list of local paths (native bytes), one "file://" URI a line, each byte that is not
// unreserved percent-encoded, so that every name comes back as it was.
QByteArray uriListFromLocalPaths(const QByteArrayList &paths);
