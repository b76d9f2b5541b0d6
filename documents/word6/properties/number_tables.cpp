// The number texts of paragraph auto-numbering, for the numbers 1 to 25.
#include "documents/word6/properties/number_tables.h"

// In each of these tables index i holds the text of number i + 1: 4 is at index 3, "IV". An entry
// left out would shift the later ones and leave a null pointer at the end.
const char* const kRomanUpper[kNumberTableSize] = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII", "XIV", "XV",
    "XVI", "XVII", "XVIII", "XIX", "XX", "XXI", "XXII", "XXIII", "XXIV", "XXV",
};
const char* const kRomanLower[kNumberTableSize] = {
    "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x", "xi", "xii", "xiii", "xiv", "xv",
    "xvi", "xvii", "xviii", "xix", "xx", "xxi", "xxii", "xxiii", "xxiv", "xxv",
};
// The endings follow English, not just the last digit: 11 to 13 take "th", but 21 to 23 take "st",
// "nd" and "rd".
const char* const kOrdinalNumbers[kNumberTableSize] = {
    "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th", "11th", "12th", "13th",
    "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th", "25th",
};
const char* const kCardinalWords[kNumberTableSize] = {
    "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Eleven",
    "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen",
    "Twenty", "Twenty-one", "Twenty-two", "Twenty-three", "Twenty-four", "Twenty-five",
};
// Runs in step with kCardinalWords: index 20 is "Twenty-one" there and "Twenty-first" here.
const char* const kOrdinalWords[kNumberTableSize] = {
    "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth", "Ninth", "Tenth",
    "Eleventh", "Twelfth", "Thirteenth", "Fourteenth", "Fifteenth", "Sixteenth", "Seventeenth",
    "Eighteenth", "Nineteenth", "Twentieth", "Twenty-first", "Twenty-second", "Twenty-third",
    "Twenty-fourth", "Twenty-fifth",
};
