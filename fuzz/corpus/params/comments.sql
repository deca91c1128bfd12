/* :IN_COMMENT */ -- :L
X::Y = :1 AND "A:B" = :N$#2