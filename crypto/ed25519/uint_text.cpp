/*
 * Holds the fatal path that from_be_hex takes on bad hexadecimal text.
 */
#include "crypto/ed25519/uint_text.h"

#include "platform/fatal.h"

namespace fcmp::uint_text_detail {

// Never returns: from_be_hex calls it only after decoding every character.
void invalid_hex_byte() { panic("invalid hex byte"); }

}  // namespace fcmp::uint_text_detail
