%
(Kavrion example: pocket 30 x 20 x 5 in a block 60 x 40 x 20, checked against its design model)
(T1 end mill D10: the middle row, then the contour 20..40 x 15..25 clear the pocket with its R5 corners)
N10 G90 G17 G71 G94
N20 T1 M6
N30 S6000 M3 M8
N40 G0 X20 Y20 Z5
N50 G1 Z-5 F200
N60 X40 F600
N70 Y15
N80 X20
N90 Y25
N100 X40
N110 Y20
(a finishing plunge written 0.2 mm too deep: the check names this line)
N120 Z-5.2 F100
N130 G0 Z50 M9
N140 M5
N150 M30
