#pragma once

// The mount that the folder handle fd (O_PATH will do) lies on, or -1 where the kernel or its file
// system does not tell (some FUSE and overlay mounts): two mounts of one file system share a
// device number, yet a file cannot be renamed from one into the other (EXDEV).
int mountIdOf(int fd);
