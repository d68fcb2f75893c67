#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

// The local paths a text/uri-list names ("file:///p", "file://localhost/p", "file:/p"), decoded
// byte for byte so names that are not UTF-8 arrive intact; comments, other schemes and hosts, and
// paths with a NUL are left out.
QByteArrayList localPathsFromUriList(QByteArrayView uriList);

// A text/uri-list of local paths (native bytes), one "file://" URI a line, each byte that is not
// unreserved percent-encoded, so that every name comes back as it was.
QByteArray uriListFromLocalPaths(const QByteArrayList &paths);
