/* selfshow.exe: one 64 KiB segment (CS = DS = SS, no relocations), behind an
 * MZ header that this script writes itself. DOS loads only the image that the
 * header counts, so a picture block appended to the file stays on disk until
 * the show reads it.
 *
 * Offsets in the segment:
 *   0           code, read-only data, data (the image DOS loads)
 *   bssStart    .bss, cleared by the start-up
 *   stackTop    the top of the stack, kStackBytes above the end of .bss
 */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(start)

/* 64 bytes, the relocation table's offset at 40h and a zero dword at 3Ch:
 * the shape Windows looks for before it reads 3Ch as the offset of a
 * new-style header, so a Windows program can carry this one as its DOS stub
 * (the joining tool fills 3Ch in). DOS reads only the first 28 bytes. */
kHeaderBytes = 64;
/* kStackBytes comes from the build (--defsym), which holds the compiled
 * frames to it, and the file to the largest leading part the show stores. */

SECTIONS
{
  /* The image, at offset 0 of the segment, right behind the header in the
   * file. */
  .text 0 : AT(kHeaderBytes) {
    *(.text.startup)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  imageEnd = .;

  .bss (NOLOAD) : ALIGN(4) {
    bssStart = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    bssEnd = .;
  }
  stackTop = ALIGN(bssEnd + kStackBytes, 16);

  /* The header, in the file's first kHeaderBytes. It is not part of the image,
   * so it lives at an address of its own. */
  fileBytes = kHeaderBytes + imageEnd;
  imageParagraphs = (imageEnd + 15) / 16;
  extraParagraphs = (stackTop + 15) / 16 - imageParagraphs;
  .header 0x100000 : AT(0) {
    SHORT(0x5A4D)                        /* "MZ" */
    SHORT(fileBytes % 512)               /* bytes in the last page */
    SHORT((fileBytes + 511) / 512)       /* pages of 512 bytes */
    SHORT(0)                             /* relocations */
    SHORT(kHeaderBytes / 16)             /* header size in paragraphs */
    SHORT(extraParagraphs)               /* memory needed behind the image */
    SHORT(extraParagraphs)               /* and no more than that */
    SHORT(0)                             /* SS, from the image's start */
    SHORT(stackTop)                      /* SP */
    SHORT(0)                             /* checksum, unused */
    SHORT(start)                         /* IP */
    SHORT(0)                             /* CS, from the image's start */
    SHORT(kHeaderBytes)                  /* where a relocation table would be */
    SHORT(0)                             /* overlay number */
    . = 0x3C;                            /* reserved words, zero */
    LONG(0)                              /* offset of a new-style header: none */
    . = kHeaderBytes;
  }

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

/* Nothing may need running before the entry: the start-up calls no
 * constructors. */
ASSERT(SIZEOF(.init_array) == 0, "selfshow.exe: static constructors are not run; remove them")
ASSERT(stackTop < 0x10000, "selfshow.exe: the stack top must stay inside the program's 64 KiB segment")
