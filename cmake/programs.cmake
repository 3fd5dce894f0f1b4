# The programs of the suite, in the order the README's table shows them:
#   exercise(name folder source "what it does")
# builds <folder>/<source> as the program <name>. The build writes this list to programs.tsv
# (name, folder, source path, description; one line a program) for the launcher and the
# scripts, and to program_list.h for the tests; a test checks the README's table and the
# tests' dialogue table against it. Each program has its tests in tests/<source name>_test.cpp.
exercise(numeral-writer roman numeral_writer.cpp
         "writes a decimal number as a Roman numeral, from a table of pieces")
exercise(numeral-reader roman numeral_reader.cpp
         "reads a Roman numeral, small or capital letters, and prints its value")
exercise(numeral-object-reader roman numeral_object_reader.cpp
         "the same through a small class `Roman`, capital letters only, with a Cyrillic credit line")
exercise(base-two-both-ways bases base_two_both_ways.cpp
         "binary to decimal, then decimal to binary with every halving step")
exercise(radix-trace bases radix_trace.cpp
         "decimal to hexadecimal and binary with the divisors shown, in Cyrillic and in colour")
exercise(symmetry-loop palindromes symmetry_loop.cpp
         "reverses a number step by step and tells whether it is a palindrome")
exercise(symmetry-recursive palindromes symmetry_recursive.cpp
         "mirrors a number with a recursive function, repeatedly")
exercise(symmetry-repeat palindromes symmetry_repeat.cpp
         "palindrome test of numbers from 111 to 3999999999, repeatedly")
exercise(text-symmetry palindromes text_symmetry.cpp
         "tells whether a whole line of text reads the same both ways")
exercise(word-backwards palindromes word_backwards.cpp
         "prints a word backwards and says when it is a palindrome")
exercise(figure-stack digits figure_stack.cpp
         "builds a number digit by digit, then takes it apart from the right")
exercise(figure-census digits figure_census.cpp
         "counts the digits of every number in a range, and their total")
exercise(figure-extremes digits figure_extremes.cpp
         "the largest and smallest numbers made of the digits of a long number")
exercise(uneven-reflect digits uneven_reflect.cpp
         "the number of the odd digits of a number, in reverse order")
