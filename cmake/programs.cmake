# The programs of the suite, in the order the README's table shows them:
#   exercise(name folder source "what it does" "what it does, in Bulgarian")
# builds <folder>/<source> as the program <name>. The build writes this list to programs.tsv
# (name, folder, source path, description, the description in Bulgarian; one line a program)
# for the launcher, the scripts and the page, and to program_list.h for the tests; a test checks
# the README's table and the tests' dialogue table against it. Each program has its tests in tests/<source name>_test.cpp.
exercise(numeral-writer roman numeral_writer.cpp
         "writes a decimal number as a Roman numeral, from a table of pieces"
         "записва десетично число с римски цифри, по таблица от части")
exercise(numeral-reader roman numeral_reader.cpp
         "reads a Roman numeral, small or capital letters, and prints its value"
         "чете римско число, с малки или главни букви, и извежда стойността му")
exercise(numeral-object-reader roman numeral_object_reader.cpp
         "the same through a small class `Roman`, capital letters only, with a Cyrillic credit line"
         "същото чрез малък клас `Roman`, само с главни букви, с ред за автора на кирилица")
exercise(base-two-both-ways bases base_two_both_ways.cpp
         "binary to decimal, then decimal to binary with every halving step"
         "от двоично в десетично число, после от десетично в двоично с всяко деление на две")
exercise(radix-trace bases radix_trace.cpp
         "decimal to hexadecimal and binary with the divisors shown, in Cyrillic and in colour"
         "от десетично в шестнадесетично и двоично число, с показаните делители, на кирилица и в цвят")
exercise(symmetry-loop palindromes symmetry_loop.cpp
         "reverses a number step by step and tells whether it is a palindrome"
         "обръща число стъпка по стъпка и казва дали е палиндром")
exercise(symmetry-recursive palindromes symmetry_recursive.cpp
         "mirrors a number with a recursive function, repeatedly"
         "обръща число с рекурсивна функция, многократно")
exercise(symmetry-repeat palindromes symmetry_repeat.cpp
         "palindrome test of numbers from 111 to 3999999999, repeatedly"
         "проверка за палиндром на числа от 111 до 3999999999, многократно")
exercise(text-symmetry palindromes text_symmetry.cpp
         "tells whether a whole line of text reads the same both ways"
         "казва дали цял ред текст се чете еднакво и в двете посоки")
exercise(word-backwards palindromes word_backwards.cpp
         "prints a word backwards and says when it is a palindrome"
         "извежда дума отзад напред и казва, когато тя е палиндром")
exercise(figure-stack digits figure_stack.cpp
         "builds a number digit by digit, then takes it apart from the right"
         "сглобява число цифра по цифра, после го разглобява отдясно")
exercise(figure-census digits figure_census.cpp
         "counts the digits of every number in a range, and their total"
         "брои цифрите на всяко число в интервал, и общия им брой")
exercise(figure-extremes digits figure_extremes.cpp
         "the largest and smallest numbers made of the digits of a long number"
         "най-голямото и най-малкото число от цифрите на дълго число")
exercise(uneven-reflect digits uneven_reflect.cpp
         "the number of the odd digits of a number, in reverse order"
         "числото от нечетните цифри на число, в обратен ред")
