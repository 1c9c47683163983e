#ifndef SNAPVINE_GALLERIES_GALLERY_TEXT_H_
#define SNAPVINE_GALLERIES_GALLERY_TEXT_H_

#include <string>

// Getters of the gallery records answer null for an empty text; these turn
// either form into a string for comparisons and copies.
inline std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }
inline const std::string& TextOf(const std::string& text) { return text; }

#endif  // SNAPVINE_GALLERIES_GALLERY_TEXT_H_
