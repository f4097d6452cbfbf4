// The names a resource script uses, for resource compilers of hosts without the platform's
// headers. Only plain #defines: windres reads this through the C preprocessor, never a
// compiler. Values are the platform's documented ones.
#ifndef VELMORA_WINRESRC_H
#define VELMORA_WINRESRC_H

// Languages (MAKELANGID's two parts)
#define LANG_DUTCH 0x13
#define SUBLANG_DUTCH_BELGIAN 0x02

// Resource types and ids
#define RT_MANIFEST 24
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1
#define VS_VERSION_INFO 1

// VS_FIXEDFILEINFO fields
#define VS_FFI_FILEFLAGSMASK 0x0000003F
#define VOS_NT_WINDOWS32 0x00040004
#define VFT_APP 0x00000001
#define VFT2_UNKNOWN 0x00000000

#endif
