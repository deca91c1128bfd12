/*PRG#8303*/
{{ROWS}}
